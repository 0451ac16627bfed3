/*
 * Checks the two text forms of a row, first as whole lines through AppendRowText, then as the
 * sequence of pieces that ForEachRowPiece hands out, and last the reading of a row's cells from a
 * table by RowCells.
 */
#include "directory/RowText.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "directory/TRowTable.h"

namespace {

std::array<TString, TRowStore::kColumns> Cells(
    const std::array<const char*, TRowStore::kColumns>& texts) {
  std::array<TString, TRowStore::kColumns> cells;
  for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = TString(texts[c]);
  return cells;
}

TEST(RowTextTest, TheSavedAndTheTabFormsOfARow) {
  struct Case {
    const char* name;
    std::array<const char*, TRowStore::kColumns> cells;
    std::string saved;
    std::string tab;
  };
  // An empty cell keeps its place: five empty ones give ten spaces in the saved form and four tabs
  // in the other. Only the tab form escapes, so the saved line keeps a raw tab or line feed inside
  // a cell.
  const Case cases[] = {
      {"one to five", {"1", "2", "3", "4", "5"}, "1  2  3  4  5  ", "1\t2\t3\t4\t5"},
      {"an empty flat", {"1", "2", "3", "4", ""}, "1  2  3  4    ", "1\t2\t3\t4\t"},
      {"all empty", {"", "", "", "", ""}, std::string(10, ' '), "\t\t\t\t"},
      {"the reserved bytes",
       {"a\tb", "c\nd", "e\rf", "g\\h", "i"},
       "a\tb  c\nd  e\rf  g\\h  i  ",
       "a\\tb\tc\\nd\te\\rf\tg\\\\h\ti"},
      {"Windows-1251 bytes as they are",
       {"\xC8\xE2\xE0\xED\xEE\xE2", "\x98\xFF", "\x80", "", ""},
       "\xC8\xE2\xE0\xED\xEE\xE2  \x98\xFF  \x80      ",
       "\xC8\xE2\xE0\xED\xEE\xE2\t\x98\xFF\t\x80\t\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto cells = Cells(c.cells);
    std::string saved;
    AppendRowText(cells, kSavedRowForm, saved);
    EXPECT_EQ(saved, c.saved);
    std::string tab;
    AppendRowText(cells, kTabRowForm, tab);
    EXPECT_EQ(tab, c.tab);
  }
}

TEST(RowTextTest, EachCellAndSeparatorIsAPieceOfItsOwn) {
  const auto cells = Cells({"1", "", "3", "4", "5"});
  std::vector<std::string> saved;
  // The pieces are copied into strings because a view need not outlive the call. The empty second
  // cell must still arrive as a piece, making ten here and nine in the tab form.
  ForEachRowPiece(cells, kSavedRowForm, [&saved](std::string_view piece) { saved.emplace_back(piece); });
  EXPECT_EQ(saved, (std::vector<std::string>{"1", "  ", "", "  ", "3", "  ", "4", "  ", "5", "  "}));
  std::vector<std::string> tab;
  ForEachRowPiece(cells, kTabRowForm, [&tab](std::string_view piece) { tab.emplace_back(piece); });
  EXPECT_EQ(tab, (std::vector<std::string>{"1", "\t", "", "\t", "3", "\t", "4", "\t", "5"}));
}

TEST(RowTextTest, RowCellsReadsTheWholeCellsOfARow) {
  TRowTable table;
  TSubscriber first;
  TSubscriber second;
  const std::string long_cell(300, 'x');
  for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) {
    first.Value(c).Assign("a");
    // The 300-byte cell would show any cut at 255 bytes, and asking for row 1 would show a mix-up
    // with the first row.
    second.Value(c).Assign(c == 2 ? long_cell.c_str() : "b");
  }
  table.AppendRow(first);
  table.AppendRow(second);
  const auto cells = RowCells(table, 1);
  EXPECT_STREQ(cells[0].Data(), "b");
  EXPECT_EQ(std::string(cells[2].Data()), long_cell);
}

}  // namespace
