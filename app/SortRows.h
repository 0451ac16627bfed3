// The column sort of the result list: a selection sort in ascending order of
// one column's text, compared as unsigned bytes. A candidate less than or
// equal to the current minimum replaces it, so equal keys change places on
// every sort (the sort is not stable, by design). Only cell texts move.
#pragma once

#include <cstdint>

#include "TRowStore.h"
#include "TString.h"

// Byte-wise unsigned comparison, as the C library's string comparison:
// negative, 0 or positive.
int CompareText(const TString& a, const TString& b);

void SortRows(TRowStore& rows, std::uint32_t column);
