/*
 * Checks the in-memory row store through its public calls: rows are appended from a subscriber
 * entry, then read back, replaced or cleared. Fill gives each field its own text, the tag plus the
 * field's index, so that a swapped or shifted column shows up as a wrong digit. The last test
 * expects the process to end.
 */
#include "directory/TRowTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

void Fill(TSubscriber& entry, const std::string& tag) {
  for (std::uint32_t i = 0; i < TSubscriber::kFieldCount; ++i) {
    entry.Value(i).Assign((tag + std::to_string(i)).c_str());
  }
}

}  // namespace

TEST(TRowTableTest, StartsEmpty) {
  TRowTable table;
  EXPECT_EQ(table.RowCount(), 0u);
}

TEST(TRowTableTest, AppendRowCopiesTheFiveFieldsInOrder) {
  TRowTable table;
  TSubscriber entry;
  Fill(entry, "a");
  table.AppendRow(entry);
  Fill(entry, "b");
  // Refilling the same entry for the second row also shows that the first row kept its own "a"
  // texts.
  table.AppendRow(entry);
  // The stored row is a copy: changing the entry afterwards leaves it alone.
  entry.Phone.Assign("changed");

  ASSERT_EQ(table.RowCount(), 2u);
  for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(std::string(table.CellText(0, c).Data()), "a" + std::to_string(c));
    EXPECT_EQ(std::string(table.CellText(1, c).Data()), "b" + std::to_string(c));
  }
}

TEST(TRowTableTest, SetCellTextReplacesOneCell) {
  TRowTable table;
  TSubscriber entry;
  Fill(entry, "a");
  table.AppendRow(entry);
  table.SetCellText(0, 3, TString("new"));
  EXPECT_STREQ(table.CellText(0, 3).Data(), "new");
  // The neighbours on both sides of column 3 must keep what Fill gave them.
  EXPECT_STREQ(table.CellText(0, 2).Data(), "a2");
  EXPECT_STREQ(table.CellText(0, 4).Data(), "a4");
}

TEST(TRowTableTest, ClearRemovesEveryRow) {
  TRowTable table;
  TSubscriber entry;
  for (int i = 0; i < 300; ++i) table.AppendRow(entry);
  EXPECT_EQ(table.RowCount(), 300u);
  table.Clear();
  EXPECT_EQ(table.RowCount(), 0u);
  // A cleared table must take rows again, and count them from one.
  table.AppendRow(entry);
  EXPECT_EQ(table.RowCount(), 1u);
}

TEST(TRowTableDeathTest, ACellOutsideTheTableEndsTheProgram) {
  TRowTable table;
  TSubscriber entry;
  table.AppendRow(entry);
  // With one row stored, row 1 is the first index past the end. EXPECT_EXIT runs the call in a
  // child process, so the table here lives on for the next check.
  EXPECT_EXIT(table.CellText(1, 0), testing::ExitedWithCode(1), "Boundary error");
  EXPECT_EXIT(table.CellText(0, 5), testing::ExitedWithCode(1), "Boundary error");
  EXPECT_EXIT(table.SetCellText(0, 5, TString("x")), testing::ExitedWithCode(1), "Boundary error");
  EXPECT_EXIT(table.SetCellText(7, 0, TString("x")), testing::ExitedWithCode(1), "Boundary error");
}
