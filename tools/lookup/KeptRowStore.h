// KeptRowStore: a TRowStore that keeps the rows of a search as the record
// images of its table, back to back in blocks of memory that never move
// once made, with their record numbers, for rows that are sorted before they are written: the sort
// takes its keys from the images in place and gives the window's order
// (SelectionSortOrder), and the rows go out through a RowWriter. A row given
// as cells (AppendRow, which the search uses only for a store that takes no
// images) is kept as its cells. Cells cannot be set. Not thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "directory/TRowStore.h"
#include "tools/lookup/RowOutput.h"
#include "tools/lookup/RowWriter.h"

class KeptRowStore : public TRowStore {
 public:
  std::uint32_t RowCount() const override { return static_cast<std::uint32_t>(rows_.size()); }
  // The whole text of a cell, as ReadRecord reads it.
  TString CellText(std::uint32_t row, std::uint32_t column) const override;
  // Does nothing: the rows are kept as their records hold them.
  void SetCellText(std::uint32_t row, std::uint32_t column, const TString& text) override;
  void Clear() override;
  void AppendRow(const TSubscriber& entry) override;
  // Keeps a copy of the image.
  bool AppendImage(const TStreamDbf& table, std::uint32_t record, const char* image) override;

  // Hands the rows to writer, in the order in which the window's sort on
  // column leaves them, or in their own order without one.
  void WriteTo(RowWriter& writer, std::optional<std::uint32_t> column) const;

 private:
  static constexpr std::uint32_t kNoRecord = ~std::uint32_t{0};
  // The bytes of one block of images, unless an image is larger.
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
  struct Row {
    std::uint32_t record;  // kNoRecord for a row given as cells
    const char* image;     // the image, in a block of blocks_; null for a row given as cells
    std::size_t cells;     // the row's index in cells_
  };
  std::string_view Cell(const Row& row, std::uint32_t column) const;

  const TStreamDbf* table_ = nullptr;  // whose images are kept
  ImageRowLayout layout_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t block_used_ = 0;  // the bytes taken of the last block
  std::size_t block_size_ = 0;  // and its size
  std::vector<Row> rows_;
  std::deque<std::array<std::string, TRowStore::kColumns>> cells_;
};
