// TRowTable: a TRowStore kept in memory, for the command-line lookup and for
// tests. It owns copies of the cell texts. A row or column index out of range
// ends the program with "Boundary error". Not thread-safe.
#pragma once

#include <deque>

#include "directory/TRowStore.h"

class TRowTable : public TRowStore {
 public:
  std::uint32_t RowCount() const override;
  TString CellText(std::uint32_t row, std::uint32_t column) const override;
  void SetCellText(std::uint32_t row, std::uint32_t column, const TString& text) override;
  void Clear() override;
  void AppendRow(const TSubscriber& entry) override;

 private:
  // One row's cells, copied from an entry's fields in their order.
  struct Row {
    explicit Row(const TSubscriber& entry);
    TString cells[kColumns];
  };

  // Ends the program when (row, column) is not a cell of the table.
  void CheckCell(std::uint32_t row, std::uint32_t column) const;

  // A deque, so that growing never copies the rows already stored (TString
  // has no move, and a copy allocates).
  std::deque<Row> rows_;
};
