#include "tools/lookup/RowOutput.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "directory/CopyRow.h"
#include "directory/DirectoryFields.h"
#include "directory/SaveRows.h"
#include "directory/TRowTable.h"
#include "testing/MemorySink.h"

namespace {

using Row = std::array<std::string, TRowStore::kColumns>;

TRowTable Table(const std::vector<Row>& rows) {
  TRowTable table;
  for (const Row& row : rows) {
    TSubscriber entry;
    for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) entry.Value(c).Assign(row[c].c_str());
    table.AppendRow(entry);
  }
  return table;
}

// A reader's side of the escapes, written from the rule as documented: each
// backslash pair stands for one byte. Gives false for a backslash that starts
// no pair of the rule.
bool Unescaped(const std::string& text, std::string& cell) {
  cell.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      cell += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case 't': cell += '\t'; break;
      case 'n': cell += '\n'; break;
      case 'r': cell += '\r'; break;
      case '\\': cell += '\\'; break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

TEST(RowOutputTest, ATsvCellEscapesTheFourBytesTheFormatReserves) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"\xC8\xE2\xE0\xED\xEE\xE2\xE0 \xC0.", "\xC8\xE2\xE0\xED\xEE\xE2\xE0 \xC0."},
      {"a\tb", "a\\tb"},
      {"line\nbreak", "line\\nbreak"},
      {"\r\n", "\\r\\n"},
      {"C:\\dir", "C:\\\\dir"},
      {"\\t as typed", "\\\\t as typed"},
      // Everything else stays: quotes (no quoting), other controls, the code
      // page's bytes.
      {"\"\xAB\xD0\xEE\xEC\xE0\xF8\xEA\xE0\xBB\" 'x'", "\"\xAB\xD0\xEE\xEC\xE0\xF8\xEA\xE0\xBB\" 'x'"},
      {"\x01\x1B[2J\x7F\x98", "\x01\x1B[2J\x7F\x98"},
  };
  for (const auto& [cell, text] : cases) {
    SCOPED_TRACE(cell);
    EXPECT_EQ(TsvCell(cell), text);
  }
}

// Any cell a table can hold (any byte but NUL) comes back whole from its TSV
// form, which holds no tab or line end of its own.
TEST(RowOutputTest, EveryCellSurvivesTheTrip) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> byte(1, 255);
  std::uniform_int_distribution<int> special(0, 5);
  for (int round = 0; round < 2000; ++round) {
    std::string cell;
    const int length = round % 40;
    for (int i = 0; i < length; ++i) {
      // Many of the reserved bytes, so that they meet each other.
      const int pick = special(random);
      cell += pick == 0   ? '\t'
              : pick == 1 ? '\n'
              : pick == 2 ? '\r'
              : pick == 3 ? '\\'
                          : static_cast<char>(byte(random));
    }
    const std::string text = TsvCell(cell);
    EXPECT_EQ(text.find_first_of(std::string("\t\n\r\0", 4)), std::string::npos);
    std::string back;
    ASSERT_TRUE(Unescaped(text, back));
    ASSERT_EQ(back, cell);
  }
}

TEST(RowOutputTest, WritesEachLayoutWithItsEnds) {
  const TRowTable rows =
      Table({{"12345", "\xC8\xE2\xE0\xED\xEE\xE2 \xC8.", "a\tb", "7\xE0", ""}, {"", "", "", "", ""}});
  MemorySink saved;
  ASSERT_TRUE(SaveRows(rows, saved));
  struct Case {
    const char* name;
    RowOutput output;
    std::string start;
    std::string rows;
  };
  const std::string nul(1, '\0');
  const Case cases[] = {
      {"saved", {RowLayout::kSaved, false}, "", saved.bytes},
      {"saved, ended by NUL",
       {RowLayout::kSaved, true},
       "",
       "12345  \xC8\xE2\xE0\xED\xEE\xE2 \xC8.  a\tb  7\xE0    " + nul + std::string(10, ' ') + nul},
      {"TSV",
       {RowLayout::kTsv, false},
       "phone\tname\tstreet\thouse\tflat\n",
       "12345\t\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\ta\\tb\t7\xE0\t\n\t\t\t\t\n"},
      {"TSV, ended by NUL",
       {RowLayout::kTsv, true},
       "phone\tname\tstreet\thouse\tflat" + nul,
       "12345\t\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\ta\\tb\t7\xE0\t" + nul + "\t\t\t\t" + nul},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySink start;
    EXPECT_TRUE(WriteRowsStart(c.output, start));
    EXPECT_EQ(start.bytes, c.start);
    MemorySink out;
    EXPECT_TRUE(WriteRows(rows, c.output, out));
    EXPECT_EQ(out.bytes, c.rows);
    // No rows, no lines; the header stays.
    MemorySink none;
    EXPECT_TRUE(WriteRows(TRowTable(), c.output, none));
    EXPECT_EQ(none.bytes, "");
  }
}

// A TSV row of the lookup is the window's copied row with its line end.
TEST(RowOutputTest, ATsvRowIsTheCopiedRowAndItsEnd) {
  const TRowTable rows = Table(
      {{"12345", "\xC8\xE2\xE0\xED\xEE\xE2 \xC8.", "a\tb", "7\\", ""}, {"", "x\r\ny", "", "", "5"}});
  MemorySink out;
  ASSERT_TRUE(WriteRows(rows, {RowLayout::kTsv, false}, out));
  std::string copied;
  for (std::uint32_t r = 0; r < rows.RowCount(); ++r)
    copied += CopiedText(rows, r, CopyPart::kRow) + "\n";
  EXPECT_EQ(out.bytes, copied);
}

TEST(RowOutputTest, TheHeaderNamesTheColumnsAsTheLookupsOptionsDo) {
  std::string expected;
  for (const DirectoryField& field : kDirectoryFields) {
    expected += std::string(expected.empty() ? "" : "\t") + field.option;
  }
  EXPECT_EQ(TsvHeader(), expected);
  EXPECT_EQ(TsvHeader(), "phone\tname\tstreet\thouse\tflat");
}

TEST(RowOutputTest, AFailedWriteIsReportedAndTheRestWritten) {
  const TRowTable rows = Table({{"1", "2", "3", "4", "5"}, {"6", "7", "8", "9", "0"}});
  for (const RowLayout layout : {RowLayout::kSaved, RowLayout::kTsv}) {
    MemorySink out;
    out.failing = true;
    EXPECT_FALSE(WriteRows(rows, {layout, false}, out));
    EXPECT_EQ(WriteRowsStart({layout, false}, out), layout == RowLayout::kSaved);
  }
}
