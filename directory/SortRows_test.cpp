#include "directory/SortRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "directory/TRowTable.h"

namespace {

using Row = std::array<std::string, TRowStore::kColumns>;
using Rows = std::vector<Row>;

void Load(TRowTable& table, const Rows& rows) {
  table.Clear();
  for (const Row& row : rows) {
    TSubscriber entry;
    for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) entry.Value(c).Assign(row[c].c_str());
    table.AppendRow(entry);
  }
}

Rows Contents(const TRowStore& table) {
  Rows rows(table.RowCount());
  for (std::uint32_t r = 0; r < rows.size(); ++r) {
    for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) rows[r][c] = table.CellText(r, c).Data();
  }
  return rows;
}

// A row whose key is in column `column` and whose other cells carry a tag, so
// that a test can follow each row.
Row Tagged(const std::string& key, const std::string& tag, std::uint32_t column = 0) {
  Row row;
  for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) row[c] = tag + "/" + std::to_string(c);
  row[column] = key;
  return row;
}

// The same selection sort on plain strings, the model the sort is checked
// against: std::string compares char_traits<char>, which orders as unsigned
// bytes.
void ModelSort(Rows& rows, std::uint32_t column) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::size_t m = i;
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
      if (rows[m][column].compare(rows[j][column]) >= 0) m = j;
    }
    if (m != i) std::swap(rows[i], rows[m]);
  }
}

int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

TEST(CompareTextTest, OrdersAsUnsignedBytesWithAPrefixSmaller) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  const Case cases[] = {
      {"", "", 0},
      {"abc", "abc", 0},
      {"a", "b", -1},
      {"b", "a", 1},
      {"ab", "a", 1},  // a prefix is the smaller
      {"", "a", -1},
      {"10", "9", -1},    // text order, not numeric
      {"Z", "a", -1},     // no case folding
      {"z", "\x80", -1},  // bytes above 0x7F count as large, not negative
      {"\xFF", "\x01", 1},
      {"\xA8", "\xC0", -1},  // Ё before А
      {"\xB8", "\xC0", -1},  // ё before А
      {"\xDF", "\xE0", -1},  // Я before а
      {"\xC0\xC1", "\xC0\xC0", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(Sign(CompareText(TString(c.a), TString(c.b))), c.sign);
    EXPECT_EQ(Sign(CompareText(TString(c.b), TString(c.a))), -c.sign);
  }
}

TEST(SortRowsTest, OrdersAndBreaksTiesFromTheBottom) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::vector<std::string> sorted_tags;  // the rows' tags after one sort
  };
  const Case cases[] = {
      {"equal keys below a larger one", {"b", "a", "a"}, {"2", "1", "0"}},
      {"three equal keys", {"x", "x", "x"}, {"2", "0", "1"}},
      {"numbers as text", {"9", "10", "", "1"}, {"2", "3", "1", "0"}},
      {"already sorted", {"a", "b", "c"}, {"0", "1", "2"}},
      {"reversed", {"c", "b", "a"}, {"2", "1", "0"}},
      {"two equal keys swap", {"k", "k"}, {"1", "0"}},
      {"Cyrillic byte order",
       {"\xE0", "\xDF", "\xC0", "\xB8", "\xA8", "z", "1"},  // а Я А ё Ё z 1
       {"6", "5", "4", "3", "2", "1", "0"}},
  };
  for (const Case& c : cases) {
    for (std::uint32_t column = 0; column < TRowStore::kColumns; ++column) {
      SCOPED_TRACE(std::string(c.name) + ", column " + std::to_string(column));
      Rows rows;
      for (std::size_t i = 0; i < c.keys.size(); ++i) {
        rows.push_back(Tagged(c.keys[i], std::to_string(i), column));
      }
      Rows expected;
      for (const std::string& tag : c.sorted_tags) {
        expected.push_back(rows[static_cast<std::size_t>(std::stoi(tag))]);
      }
      TRowTable table;
      Load(table, rows);
      SortRows(table, column);
      EXPECT_EQ(Contents(table), expected);
    }
  }
}

TEST(SortRowsTest, EqualKeysChangePlacesOnEveryClick) {
  TRowTable table;
  Load(table, {Tagged("x", "1"), Tagged("x", "2"), Tagged("x", "3")});
  SortRows(table, 0);
  EXPECT_EQ(Contents(table), (Rows{Tagged("x", "3"), Tagged("x", "1"), Tagged("x", "2")}));
  SortRows(table, 0);
  EXPECT_EQ(Contents(table), (Rows{Tagged("x", "2"), Tagged("x", "3"), Tagged("x", "1")}));
}

TEST(SortRowsTest, WholeRowsMoveWhateverTheColumn) {
  const Rows rows = {
      {"111", "Smith", "Oak", "3", "9"},
      {"222", "Adams", "Elm", "1", "7"},
      {"333", "Brown", "Ash", "2", "8"},
  };
  const Rows by_name = {rows[1], rows[2], rows[0]};
  const Rows by_street = {rows[2], rows[1], rows[0]};
  TRowTable table;
  Load(table, rows);
  SortRows(table, 1);
  EXPECT_EQ(Contents(table), by_name);
  SortRows(table, 2);
  EXPECT_EQ(Contents(table), by_street);
  SortRows(table, 0);
  EXPECT_EQ(Contents(table), rows);
}

TEST(SortRowsTest, LongCellsMoveWhole) {
  // 255 bytes: a full character field; and a longer text beside it.
  const std::string full(254, 'q');
  const Rows rows = {
      {"b", full + "Z", std::string(300, 'w') + "!", "", ""},
      {"a", "short", "", "", full + "Y"},
  };
  TRowTable table;
  Load(table, rows);
  SortRows(table, 0);
  EXPECT_EQ(Contents(table), (Rows{rows[1], rows[0]}));
  SortRows(table, 1);
  EXPECT_EQ(Contents(table), (Rows{rows[0], rows[1]}));
  // Keys that differ only in their 255th byte are still told apart.
  Load(table, {Tagged(full + "z", "1"), Tagged(full + "a", "2")});
  SortRows(table, 0);
  EXPECT_EQ(Contents(table), (Rows{Tagged(full + "a", "2"), Tagged(full + "z", "1")}));
}

TEST(SortRowsTest, EmptyAndSingleRowStoresStayAsTheyAre) {
  TRowTable table;
  for (std::uint32_t column = 0; column < TRowStore::kColumns; ++column) {
    SCOPED_TRACE(column);
    Load(table, {});
    SortRows(table, column);
    EXPECT_EQ(table.RowCount(), 0u);
    const Rows one = {{"1", "2", "3", "4", "5"}};
    Load(table, one);
    SortRows(table, column);
    EXPECT_EQ(Contents(table), one);
  }
}

TEST(SortRowsTest, MatchesTheModelOnRandomTables) {
  std::mt19937 random(20240611);
  // Few distinct bytes, so that equal keys and shared prefixes are common.
  const std::string alphabet = std::string("ab1 ") + "\xC0\xE0\xA8\xFF";
  auto text = [&](std::size_t max_length) {
    std::string s(random() % (max_length + 1), ' ');
    for (char& ch : s) ch = alphabet[random() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 200; ++round) {
    const std::size_t count = random() % 40;
    Rows rows(count);
    for (std::size_t r = 0; r < count; ++r) {
      for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) rows[r][c] = text(3);
      rows[r][4] += "#" + std::to_string(r);  // tells equal rows apart
    }
    TRowTable table;
    Load(table, rows);
    // Several clicks in a row, each starting from the order the last left.
    for (int click = 0; click < 3; ++click) {
      const std::uint32_t column = random() % TRowStore::kColumns;
      SCOPED_TRACE("round " + std::to_string(round) + ", column " + std::to_string(column));
      ModelSort(rows, column);
      SortRows(table, column);
      const Rows sorted = Contents(table);
      ASSERT_EQ(sorted, rows);
      EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [&](const Row& a, const Row& b) {
        return CompareText(TString(a[column].c_str()), TString(b[column].c_str())) < 0;
      }));
    }
  }
}

TEST(SortRowsDeathTest, AColumnOutsideTheRowEndsTheProgram) {
  TRowTable table;
  Load(table, {Tagged("a", "1"), Tagged("b", "2")});
  EXPECT_EXIT(SortRows(table, TRowStore::kColumns), testing::ExitedWithCode(1), "Boundary error");
}

namespace {

// The rows of table in the order that SelectionSortOrder gives for their
// keys in column.
Rows InSelectionSortOrder(const Rows& rows, std::uint32_t column) {
  std::vector<std::string_view> keys;
  for (const Row& row : rows) keys.emplace_back(row[column]);
  const std::vector<std::uint32_t> order = SelectionSortOrder(keys);
  EXPECT_EQ(order.size(), rows.size());
  Rows ordered;
  for (const std::uint32_t row : order) ordered.push_back(rows.at(row));
  return ordered;
}

}  // namespace

// The order worked out from the sort's invariant is the one that the window's
// sort itself leaves, on tables of many ties in every column, of up to the
// window's 257 rows and beyond, whatever order a click before left.
TEST(SelectionSortOrderTest, IsTheOrderThatSortRowsLeaves) {
  std::mt19937 random(20260104);
  for (int round = 0; round < 600; ++round) {
    // Mostly small tables, some of the window's 257 rows and more; keys of
    // one to a few distinct values, so that ties abound.
    const std::size_t count = round % 50 == 0 ? 257 + random() % 60 : random() % 24;
    const std::uint32_t values = 1 + random() % (round % 3 == 0 ? 2 : 6);
    Rows rows(count);
    for (std::size_t r = 0; r < count; ++r) {
      for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) {
        const std::uint32_t value = random() % values;
        rows[r][c] = value == 0 ? "" : std::string(value % 3, '\xC0') + static_cast<char>('a' + value);
      }
      rows[r][4] += "#" + std::to_string(r);  // tells equal rows apart
    }
    TRowTable table;
    Load(table, rows);
    for (int click = 0; click < 3; ++click) {
      const std::uint32_t column = random() % TRowStore::kColumns;
      SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(count) + " rows, column " +
                   std::to_string(column));
      const Rows expected = InSelectionSortOrder(Contents(table), column);
      SortRows(table, column);
      ASSERT_EQ(Contents(table), expected);
    }
  }
}

TEST(SelectionSortOrderTest, KnownOrders) {
  struct Case {
    const char* name;
    std::vector<std::string_view> keys;
    std::vector<std::uint32_t> order;
  };
  const Case cases[] = {
      {"no rows", {}, {}},
      {"one row", {"a"}, {0}},
      {"three equal keys: the last first, then the others in order", {"x", "x", "x"}, {2, 0, 1}},
      {"equal keys below a larger one", {"b", "a", "a"}, {2, 1, 0}},
      {"two groups interleaved", {"a", "b", "a", "b"}, {2, 0, 3, 1}},
      {"a prefix is the smaller", {"ab", "a", ""}, {2, 1, 0}},
      {"bytes above 0x7F are large", {"\xC0", "z"}, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SelectionSortOrder(c.keys), c.order);
  }
}
