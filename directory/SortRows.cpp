// The selection sort of the result rows on one column.
#include "directory/SortRows.h"

#include "core/FatalError.h"

int CompareText(const TString& a, const TString& b) {
  const auto* left = reinterpret_cast<const unsigned char*>(a.Data());
  const auto* right = reinterpret_cast<const unsigned char*>(b.Data());
  // Stops at the first difference or at the end of both texts; a text that
  // ends first meets a byte above its NUL, so a prefix is the smaller.
  while (*left == *right && *left != 0) {
    ++left;
    ++right;
  }
  return static_cast<int>(*left) - static_cast<int>(*right);
}

void SortRows(TRowStore& rows, std::uint32_t column) {
  if (column >= TRowStore::kColumns) FatalError(FatalMessages[kBoundaryError]);
  const std::uint32_t count = rows.RowCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t minimum = i;
    TString minimum_key = rows.CellText(i, column);
    for (std::uint32_t j = i + 1; j < count; ++j) {
      TString candidate = rows.CellText(j, column);
      // Less than or equal: the tie-break of the header's comment.
      if (CompareText(minimum_key, candidate) >= 0) {
        minimum = j;
        minimum_key.Assign(candidate);
      }
    }
    if (minimum == i) continue;
    // Whole texts are exchanged, so no byte of a long cell is lost.
    for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) {
      const TString moved = rows.CellText(minimum, c);
      const TString kept = rows.CellText(i, c);
      rows.SetCellText(minimum, c, kept);
      rows.SetCellText(i, c, moved);
    }
  }
}
