#include "app/ListRowStore.h"

std::uint32_t ListRowStore::RowCount() const { return static_cast<std::uint32_t>(list_.GetItemCount()); }

TString ListRowStore::CellText(std::uint32_t row, std::uint32_t column) const {
  const int r = static_cast<int>(row);
  const int c = static_cast<int>(column);
  // A buffer of the cell's own length, so that no byte is cut.
  const int length = list_.GetItemTextLength(r, c);
  TString text;
  text.SetLength(static_cast<std::uint32_t>(length), ' ');
  list_.GetItemText(r, c, text.Data(), length + 1);
  return TString(text.Data());
}

void ListRowStore::SetCellText(std::uint32_t row, std::uint32_t column, const TString& text) {
  list_.SetItemText(static_cast<int>(row), static_cast<int>(column), text.Data());
}

void ListRowStore::Clear() { list_.DeleteAllItems(); }

void ListRowStore::AppendRow(const TSubscriber& entry) {
  const int row = list_.GetItemCount();
  const auto fields = entry.Fields();
  // A report list holds a row's first column in the item itself and the
  // others in sub-items, which exist only once the item does.
  list_.InsertItem(row, fields[0].Data(), 0);
  for (int column = 1; column < static_cast<int>(kColumns); ++column) {
    list_.SetItemText(row, column, fields[static_cast<std::size_t>(column)].Data());
  }
}
