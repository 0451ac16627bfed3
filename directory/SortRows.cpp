// The selection sort of the result rows on one column.
#include "directory/SortRows.h"

#include <algorithm>
#include <numeric>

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

std::vector<std::uint32_t> SelectionSortOrder(std::span<const std::string_view> keys) {
  const auto count = static_cast<std::uint32_t>(keys.size());
  // The rows by key, so that each key group is a run; string_view compares
  // as unsigned bytes with a prefix the smaller, as CompareText does.
  std::vector<std::uint32_t> by_key(count);
  std::iota(by_key.begin(), by_key.end(), 0u);
  std::sort(by_key.begin(), by_key.end(),
            [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
  std::vector<std::uint32_t> group_of(count);
  std::uint32_t group = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    if (k > 0 && keys[by_key[k - 1]] != keys[by_key[k]]) ++group;
    group_of[by_key[k]] = group;
  }

  // row_at: the row at each place; place_of: the place of each row. Every
  // exchange of the sort is made in both.
  std::vector<std::uint32_t> row_at(count);
  std::vector<std::uint32_t> place_of(count);
  std::iota(row_at.begin(), row_at.end(), 0u);
  std::iota(place_of.begin(), place_of.end(), 0u);
  std::vector<std::uint32_t> places;  // the places of the group being placed, ascending
  std::uint32_t place = 0;            // the first place not yet filled
  for (std::uint32_t begin = 0; begin < count;) {
    const std::uint32_t current = group_of[by_key[begin]];
    std::uint32_t end = begin;
    places.clear();
    for (; end < count && group_of[by_key[end]] == current; ++end)
      places.push_back(place_of[by_key[end]]);
    std::sort(places.begin(), places.end());
    // places[front] to places[back] are the group's rows not yet placed,
    // all of them at or after place.
    std::size_t front = 0;
    std::size_t back = places.size() - 1;
    for (std::uint32_t step = begin; step < end; ++step, ++place) {
      // The smallest key's last row: the largest of the group's places.
      const std::uint32_t last = places[back];
      const std::uint32_t chosen = row_at[last];
      const std::uint32_t met = row_at[place];
      if (last != place) {
        row_at[last] = met;
        place_of[met] = last;
        row_at[place] = chosen;
        place_of[chosen] = place;
      }
      if (last != place && group_of[met] == current) {
        // The row at place was of the group too, and so the first of its
        // places: it moves to the last place, which stays the group's.
        ++front;
      } else if (back > front) {
        --back;
      }
    }
    begin = end;
  }
  return row_at;
}
