/*
 * Escapes cells either on their way to another store or in place, both through one helper.
 */
#include "tools/lookup/TerminalCells.h"

#include <string>
#include <string_view>

#include "tools/terminal/ControlEscapes.h"

namespace {

TString Escaped(const TString& cell) {
  const std::string shown = EscapedDirectoryControls(std::string_view(cell.Data(), cell.Length()));
  return TString(shown.c_str());
}

}  // namespace

void TerminalCellStore::AppendRow(const TSubscriber& entry) {
  const auto fields = entry.Fields();
  // Every field is overwritten, so nothing of the row before stays in shown_.
  for (std::uint32_t field = 0; field < TSubscriber::kFieldCount; ++field) {
    shown_.Value(field) = Escaped(fields[field]);
  }
  rows_.AppendRow(shown_);
}

void EscapeCellsForTerminal(TRowStore& rows) {
  const std::uint32_t count = rows.RowCount();
  for (std::uint32_t row = 0; row < count; ++row) {
    for (std::uint32_t column = 0; column < TRowStore::kColumns; ++column) {
      const TString cell = rows.CellText(row, column);
      const TString shown = Escaped(cell);
      // Length stands for change: this counts on an escape being longer than the byte it replaces.
      if (shown.Length() != cell.Length()) rows.SetCellText(row, column, shown);
    }
  }
}
