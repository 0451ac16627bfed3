// The in-memory store of result rows.
#include "directory/TRowTable.h"

#include "core/FatalError.h"

TRowTable::Row::Row(const TSubscriber& entry) {
  // Cell c takes field c, so column TSubscriber::kStreet (2) of a row holds the entry's street.
  for (std::uint32_t c = 0; c < kColumns; ++c) cells[c].Assign(entry.Fields()[c]);
}

void TRowTable::CheckCell(std::uint32_t row, std::uint32_t column) const {
  // Neither the deque's operator[] nor the plain cells array checks an index, so this test must
  // precede both. With no rows, row 0 is already refused.
  if (row >= rows_.size() || column >= kColumns) FatalError(FatalMessages[kBoundaryError]);
}

std::uint32_t TRowTable::RowCount() const { return static_cast<std::uint32_t>(rows_.size()); }

TString TRowTable::CellText(std::uint32_t row, std::uint32_t column) const {
  CheckCell(row, column);
  return rows_[row].cells[column];
}

void TRowTable::SetCellText(std::uint32_t row, std::uint32_t column, const TString& text) {
  CheckCell(row, column);
  rows_[row].cells[column].Assign(text);
}

void TRowTable::Clear() { rows_.clear(); }

void TRowTable::AppendRow(const TSubscriber& entry) { rows_.emplace_back(entry); }
