#include "SavingRowStore.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "MemorySink.h"
#include "SaveRows.h"
#include "TRowTable.h"

namespace {

using Row = std::array<std::string, TRowStore::kColumns>;

void Append(TRowStore& store, const Row& row) {
  TSubscriber entry;
  for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) entry.Value(c).Assign(row[c].c_str());
  store.AppendRow(entry);
}

const std::vector<Row> kRows = {
    {"1234567", "\xC8\xE2\xE0\xED\xEE\xE2\xE0 \xC0.\xCF.", "\xCC\xE8\xF0\xE0 \xEF\xF0-\xF2", "7\xE0", "12"},
    {"", "", "", "", ""},
    {"55555", "x", std::string(300, 'y'), "1/2", ""},
};

}  // namespace

TEST(SavingRowStoreTest, SavesTheBytesOfASaveOfAllRows) {
  TRowTable table;
  MemorySink saved;
  SavingRowStore store(saved);
  for (const Row& row : kRows) {
    Append(table, row);
    Append(store, row);
  }
  MemorySink expected;
  ASSERT_TRUE(SaveRows(table, expected));
  EXPECT_EQ(saved.bytes, expected.bytes);
  EXPECT_EQ(saved.writes, static_cast<int>(kRows.size())) << "one write per line";
  EXPECT_EQ(store.RowCount(), kRows.size());
  EXPECT_TRUE(store.Ok());
  // Saved rows are gone: nothing to read back, nothing to save twice.
  EXPECT_EQ(std::string(store.CellText(0, 1).Data()), "");
  store.Clear();
  EXPECT_EQ(store.RowCount(), 0u);
  EXPECT_EQ(saved.bytes, expected.bytes);
}

TEST(SavingRowStoreTest, AFailedWriteIsRemembered) {
  MemorySink saved;
  SavingRowStore store(saved);
  saved.failing = true;
  Append(store, kRows[0]);
  saved.failing = false;
  Append(store, kRows[1]);
  EXPECT_FALSE(store.Ok());
  EXPECT_EQ(store.RowCount(), 2u);
  EXPECT_EQ(saved.bytes, std::string(10, ' ') + "\r\n");
}

TEST(SavingRowStoreTest, WritesTheRowFormItIsGiven) {
  for (const RowOutput output : {RowOutput{RowLayout::kTsv, false}, RowOutput{RowLayout::kTsv, true},
                                 RowOutput{RowLayout::kSaved, true}}) {
    SCOPED_TRACE(static_cast<int>(output.layout) * 2 + output.nulEnds);
    TRowTable table;
    MemorySink written;
    SavingRowStore store(written, output);
    for (const Row& row : kRows) {
      Append(table, row);
      Append(store, row);
    }
    MemorySink expected;
    ASSERT_TRUE(WriteRows(table, output, expected));
    EXPECT_EQ(written.bytes, expected.bytes);
    EXPECT_EQ(written.writes, static_cast<int>(kRows.size())) << "one write per row";
    EXPECT_TRUE(store.Ok());
  }
}
