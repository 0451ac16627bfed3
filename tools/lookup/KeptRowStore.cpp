// The kept rows of a sorted lookup.
#include "tools/lookup/KeptRowStore.h"

#include <algorithm>
#include <cstring>

#include "core/FatalError.h"
#include "directory/SortRows.h"

namespace {

// Asks for the cache line of address to be brought in: a hint, no more.
inline void Prefetch(const char* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  static_cast<void>(address);
#endif
}

// How many rows ahead of the one written their images are asked for: in
// the sort's order the rows lie anywhere in the blocks.
constexpr std::size_t kPrefetchAhead = 8;

}  // namespace

std::string_view KeptRowStore::Cell(const Row& row, std::uint32_t column) const {
  if (row.image == nullptr) return cells_[row.cells][column];
  return ImageCell(layout_.cells[column], row.image);
}

TString KeptRowStore::CellText(std::uint32_t row, std::uint32_t column) const {
  if (row >= rows_.size() || column >= kColumns) FatalError(FatalMessages[kBoundaryError]);
  const std::string text(Cell(rows_[row], column));
  return TString(text.c_str());
}

void KeptRowStore::SetCellText(std::uint32_t, std::uint32_t, const TString&) {}

void KeptRowStore::Clear() {
  table_ = nullptr;
  blocks_.clear();
  block_used_ = 0;
  block_size_ = 0;
  rows_.clear();
  cells_.clear();
}

void KeptRowStore::AppendRow(const TSubscriber& entry) {
  std::array<std::string, kColumns>& cells = cells_.emplace_back();
  const auto fields = entry.Fields();
  for (std::uint32_t c = 0; c < kColumns; ++c) cells[c].assign(fields[c].Data(), fields[c].Length());
  rows_.push_back({kNoRecord, nullptr, cells_.size() - 1});
}

bool KeptRowStore::AppendImage(const TStreamDbf& table, std::uint32_t record, const char* image) {
  // One table's images, of one length, in one search (which clears the
  // store first).
  if (table_ != &table) {
    if (table_ != nullptr) return false;
    table_ = &table;
    layout_ = ImageRowLayoutOf(table, RowOutput{});
  }
  const std::size_t length = table.RecordLength;
  if (block_size_ - block_used_ < length) {
    block_size_ = std::max(kBlockBytes, length);
    blocks_.push_back(std::make_unique<char[]>(block_size_));
    block_used_ = 0;
  }
  char* const kept = blocks_.back().get() + block_used_;
  std::memcpy(kept, image, length);
  block_used_ += length;
  rows_.push_back({record, kept, 0});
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
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i + kPrefetchAhead < order.size()) {
      if (const char* ahead = rows_[order[i + kPrefetchAhead]].image) Prefetch(ahead);
    }
    const Row& row = rows_[order[i]];
    if (row.image != nullptr) {
      writer.AddImage(*table_, row.record, row.image);
      continue;
    }
    std::array<TString, kColumns> cells;
    for (std::uint32_t c = 0; c < kColumns; ++c) cells[c].Assign(cells_[row.cells][c].c_str());
    writer.AddCells(cells);
  }
}
