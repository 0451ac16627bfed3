// SavingRowStore: a TRowStore that keeps no rows: each row appended is
// written at once through a RowWriter, in the lookup's row form (the saved
// format unless told otherwise), to a byte sink, so that a lookup of any
// number of rows takes the same small memory (aligned columns hold the
// first rows for their widths, RowWriter.h). Each row goes to the sink as
// one line in one write. It suits a search whose rows are not sorted
// afterwards; the rows already written cannot be read back. It writes no
// TSV header (WriteRowsStart does). It does not own the sink. Not
// thread-safe.
#pragma once

#include "directory/TByteSink.h"
#include "directory/TRowStore.h"
#include "tools/lookup/RowOutput.h"
#include "tools/lookup/RowWriter.h"

class SavingRowStore : public TRowStore {
 public:
  explicit SavingRowStore(TByteSink& out, RowOutput output = {}) : writer_(out, RowStyle{output}) {}
  SavingRowStore(TByteSink& out, const RowStyle& style) : writer_(out, style) {}

  // The rows appended since the last Clear.
  std::uint32_t RowCount() const override { return count_; }
  // Written rows are gone: the cell texts are empty, and setting them does
  // nothing.
  TString CellText(std::uint32_t row, std::uint32_t column) const override;
  void SetCellText(std::uint32_t row, std::uint32_t column, const TString& text) override;
  // Forgets the count and the table whose images came last (a search clears
  // the store first, and may search another table in the same object).
  void Clear() override;
  // Writes the row to the sink.
  void AppendRow(const TSubscriber& entry) override;
  // Writes the row of the record image to the sink, made from the image in
  // place where nothing but the row form is asked (WriteImageRow): no string
  // per cell.
  bool AppendImage(const TStreamDbf& table, std::uint32_t record, const char* image) override;

  // Writes what the writer still holds; true when every write succeeded.
  bool Finish() { return writer_.Finish(); }
  // false when any write to the sink failed.
  bool Ok() const { return writer_.Ok(); }
  // A failed write ends the search: the rows after it would be lost too.
  bool Failed() const override { return !writer_.Ok(); }

 private:
  RowWriter writer_;
  std::uint32_t count_ = 0;
};
