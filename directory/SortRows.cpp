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

namespace {

// The rows in the order of their keys, ties in any order. The keys of one
// search often share their start (the query itself), so that start is
// passed once, and each key's next eight bytes, as one number, decide most
// comparisons without a look at the key itself.
std::vector<std::uint32_t> KeyOrder(std::span<const std::string_view> keys) {
  std::size_t shared = keys.empty() ? 0 : keys[0].size();
  for (const std::string_view key : keys) {
    std::size_t same = 0;
    while (same < shared && same < key.size() && key[same] == keys[0][same]) ++same;
    shared = same;
  }
  struct Keyed {
    std::uint64_t head;  // the eight bytes after the shared start, big-endian, 0 past the end
    std::uint32_t rest;  // the key's bytes after the shared start
    std::uint32_t row;
  };
  std::vector<Keyed> keyed(keys.size());
  for (std::size_t row = 0; row < keys.size(); ++row) {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i) {
      const std::size_t at = shared + i;
      head = head << 8 | (at < keys[row].size() ? static_cast<std::uint8_t>(keys[row][at]) : 0u);
    }
    keyed[row] = {head, static_cast<std::uint32_t>(keys[row].size() - shared),
                  static_cast<std::uint32_t>(row)};
  }
  // Heads that differ order their keys as the keys do: the first byte in
  // which they differ is a byte of both keys, or a byte above 0 of the
  // longer one. Equal heads of keys that end within them (ties, mostly)
  // differ at most by the longer one's NULs: the shorter is the smaller.
  // Other equal heads leave it to the keys.
  std::sort(keyed.begin(), keyed.end(), [&keys, shared](const Keyed& a, const Keyed& b) {
    if (a.head != b.head) return a.head < b.head;
    if (a.rest <= 8 && b.rest <= 8) return a.rest < b.rest;
    return keys[a.row].substr(shared) < keys[b.row].substr(shared);
  });
  std::vector<std::uint32_t> order(keys.size());
  for (std::size_t k = 0; k < keyed.size(); ++k) order[k] = keyed[k].row;
  return order;
}

}  // namespace

std::vector<std::uint32_t> SelectionSortOrder(std::span<const std::string_view> keys) {
  const auto count = static_cast<std::uint32_t>(keys.size());
  // The rows by key, so that each key group is a run; string_view compares
  // as unsigned bytes with a prefix the smaller, as CompareText does.
  std::vector<std::uint32_t> by_key = KeyOrder(keys);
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
