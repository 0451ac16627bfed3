// The rows' cells as a terminal is to show them: their control bytes escaped
// (EscapedDirectoryControls), so that a cell cannot set the terminal's title
// or clear its screen. TerminalCellStore passes each appended row on to
// another store with its cells escaped (for rows written as they are found);
// EscapeCellsForTerminal escapes the cells of a store in place (for rows
// sorted first, by their own bytes, as the window sorts them). The stores
// are borrowed; not thread-safe.
#pragma once

#include "directory/TRowStore.h"

class TerminalCellStore : public TRowStore {
 public:
  explicit TerminalCellStore(TRowStore& rows) : rows_(rows) {}

  std::uint32_t RowCount() const override { return rows_.RowCount(); }
  TString CellText(std::uint32_t row, std::uint32_t column) const override {
    return rows_.CellText(row, column);
  }
  void SetCellText(std::uint32_t row, std::uint32_t column, const TString& text) override {
    rows_.SetCellText(row, column, text);
  }
  void Clear() override { rows_.Clear(); }
  // Appends entry to the other store with every field escaped.
  void AppendRow(const TSubscriber& entry) override;
  bool Failed() const override { return rows_.Failed(); }

 private:
  TRowStore& rows_;
  TSubscriber shown_;  // the escaped row, kept for the next
};

// Escapes every cell of rows that holds a control byte.
void EscapeCellsForTerminal(TRowStore& rows);
