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
