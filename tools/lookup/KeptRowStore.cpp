// The kept rows of a sorted lookup.
#include "tools/lookup/KeptRowStore.h"

#include "core/FatalError.h"
#include "directory/SortRows.h"

std::string_view KeptRowStore::Cell(const Row& row, std::uint32_t column) const {
  if (row.record == kNoRecord) return cells_[row.at][column];
  return ImageCell(layout_.cells[column], images_.data() + row.at);
}

TString KeptRowStore::CellText(std::uint32_t row, std::uint32_t column) const {
  if (row >= rows_.size() || column >= kColumns) FatalError(FatalMessages[kBoundaryError]);
  const std::string text(Cell(rows_[row], column));
  return TString(text.c_str());
}

void KeptRowStore::SetCellText(std::uint32_t, std::uint32_t, const TString&) {}

void KeptRowStore::Clear() {
  table_ = nullptr;
  images_.clear();
  rows_.clear();
  cells_.clear();
}

void KeptRowStore::AppendRow(const TSubscriber& entry) {
  std::array<std::string, kColumns>& cells = cells_.emplace_back();
  const auto fields = entry.Fields();
  for (std::uint32_t c = 0; c < kColumns; ++c) cells[c].assign(fields[c].Data(), fields[c].Length());
  rows_.push_back({kNoRecord, cells_.size() - 1});
}

bool KeptRowStore::AppendImage(const TStreamDbf& table, std::uint32_t record, const char* image) {
  // One table's images, of one length, in one search (which clears the
  // store first).
  if (table_ != &table) {
    if (table_ != nullptr) return false;
    table_ = &table;
    layout_ = ImageRowLayoutOf(table, RowOutput{});
  }
  const std::size_t at = images_.size();
  images_.insert(images_.end(), image, image + table.RecordLength);
  rows_.push_back({record, at});
  return true;
}

void KeptRowStore::WriteTo(RowWriter& writer, std::optional<std::uint32_t> column) const {
  std::vector<std::uint32_t> order;
  if (column && *column < kColumns) {
    std::vector<std::string_view> keys;
    keys.reserve(rows_.size());
    for (const Row& row : rows_) keys.push_back(Cell(row, *column));
    order = SelectionSortOrder(keys);
  } else {
    order.resize(rows_.size());
    for (std::uint32_t r = 0; r < order.size(); ++r) order[r] = r;
  }
  for (const std::uint32_t r : order) {
    const Row& row = rows_[r];
    if (row.record != kNoRecord) {
      writer.AddImage(*table_, row.record, images_.data() + row.at);
      continue;
    }
    std::array<TString, kColumns> cells;
    for (std::uint32_t c = 0; c < kColumns; ++c) cells[c].Assign(cells_[row.at][c].c_str());
    writer.AddCells(cells);
  }
}
