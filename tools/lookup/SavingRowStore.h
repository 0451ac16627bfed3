// SavingRowStore: a TRowStore that keeps no rows: each row appended is
// written at once, in the lookup's row form (the saved format unless told
// otherwise), to a byte sink, so that a lookup of any number of rows takes
// the same small memory. Each row goes to the sink as one line in one write,
// assembled in a buffer that is kept for the next. It suits a search whose
// rows are not sorted afterwards; the rows already written cannot be read
// back. It writes no TSV header (WriteRowsStart does). It does not own the
// sink. Not thread-safe.
#pragma once

#include <memory>
#include <string>

#include "directory/TByteSink.h"
#include "directory/TRowStore.h"
#include "tools/lookup/RowOutput.h"

class SavingRowStore : public TRowStore {
 public:
  explicit SavingRowStore(TByteSink& out, RowOutput output = {}) : out_(out), output_(output) {}

  // The rows appended since the last Clear.
  std::uint32_t RowCount() const override { return count_; }
  // Written rows are gone: the cell texts are empty, and setting them does
  // nothing.
  TString CellText(std::uint32_t row, std::uint32_t column) const override;
  void SetCellText(std::uint32_t row, std::uint32_t column, const TString& text) override;
  void Clear() override;
  // Writes the row to the sink.
  void AppendRow(const TSubscriber& entry) override;
  // Writes the row of the record image to the sink, made from the image in
  // place (WriteImageRow): no string per cell.
  bool AppendImage(const TStreamDbf& table, std::uint32_t record, const char* image) override;

  // false when any write to the sink failed.
  bool Ok() const { return ok_; }
  // A failed write ends the search: the rows after it would be lost too.
  bool Failed() const override { return !ok_; }

 private:
  TByteSink& out_;
  RowOutput output_;
  std::string line_;  // the row being written
  // The cells' places in the images of the table searched since the last
  // Clear (a search clears the store first), worked out at its first image;
  // the row of an image is made in imageLine_, which has room for the longest.
  const TStreamDbf* layout_table_ = nullptr;
  ImageRowLayout layout_;
  std::unique_ptr<char[]> image_line_;
  std::uint32_t count_ = 0;
  bool ok_ = true;
};
