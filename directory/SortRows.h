// The column sort of the result list: a selection sort in ascending order of
// one column's text, compared as unsigned bytes. A candidate less than or
// equal to the current minimum replaces it, so among equal keys the one
// furthest down comes up first and equal keys change places on every sort:
// the sort is not stable. That order is kept because a user sees it and
// saves it (a second click on a column shows equal rows in another order),
// and the command-line lookup must give the window's rows byte for byte.
// Only cell texts move; the store is borrowed for the call and must not
// change meanwhile.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/TString.h"
#include "directory/TRowStore.h"

// Byte-wise unsigned comparison, as the C library's string comparison:
// negative, 0 or positive.
int CompareText(const TString& a, const TString& b);

// Sorts the rows in ascending order of column (below TRowStore::kColumns),
// exchanging all the whole cell texts of two rows at a time. The row count is
// read once, at the start. Any other column ends the program with "Boundary
// error".
void SortRows(TRowStore& rows, std::uint32_t column);

// The order in which SortRows leaves rows whose cells in the sorted column
// hold keys (in row order, each compared as CompareText compares, up to its
// end): for each place from the top, the index of the row that ends there.
// Worked out in O(n log n) from the selection sort's invariant instead of by
// running its O(n²) scans, so that the lookup gives the window's order for
// any number of rows: place i receives the last row, counted from the top of
// the rows not yet placed, of the smallest key among them, and the row that
// stood at place i takes that row's place. A key group is placed as a whole
// before the next larger one begins, and while it is placed only its own
// places and the place of the row that meets place i change, which two
// indices into its places, sorted once when its turn comes, follow.
std::vector<std::uint32_t> SelectionSortOrder(std::span<const std::string_view> keys);
