// SavingRowStore: a TRowStore that keeps no rows: each row appended is saved
// at once, in the saved format, to a byte sink, so that a lookup of any
// number of rows takes the same small memory. It suits a search whose rows
// are not sorted afterwards; the rows already saved cannot be read back. It
// does not own the sink. Not thread-safe.
#pragma once

#include "SaveRows.h"
#include "TRowTable.h"

class SavingRowStore : public TRowStore {
 public:
  explicit SavingRowStore(TByteSink& out) : out_(out) {}

  // The rows appended since the last Clear.
  std::uint32_t RowCount() const override { return count_; }
  // Saved rows are gone: the cell texts are empty, and setting them does
  // nothing.
  TString CellText(std::uint32_t row, std::uint32_t column) const override;
  void SetCellText(std::uint32_t row, std::uint32_t column, const TString& text) override;
  void Clear() override;
  // Saves the row to the sink.
  void AppendRow(const TSubscriber& entry) override;

  // false when any write to the sink failed.
  bool Ok() const { return ok_; }
  // A failed write ends the search: the rows after it would be lost too.
  bool Failed() const override { return !ok_; }

 private:
  TByteSink& out_;
  TRowTable one_;  // the row being saved
  std::uint32_t count_ = 0;
  bool ok_ = true;
};
