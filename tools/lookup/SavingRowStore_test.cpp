/*
 * Checks the bytes that SavingRowStore writes row by row against the same rows written another
 * way: a TRowTable given to SaveRows or WriteRows, or the fields that ReadRecord reads. A
 * MemorySink gathers the bytes and counts the writes, and can be told to fail. The tests of record
 * images first write a table into a TestFolder and open it; a search must then hit the record
 * before KeptImage is asked for its bytes.
 */
#include "tools/lookup/SavingRowStore.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "directory/SaveRows.h"
#include "directory/TRowTable.h"
#include "stream/DbfWriter.h"
#include "testing/MemorySink.h"
#include "testing/TestFolder.h"

namespace {

using Row = std::array<std::string, TRowStore::kColumns>;

// Takes any TRowStore, so that the table and the store under test get the same row in the same
// way. Each cell goes over as a C string and would end at a NUL; kRows holds none.
void Append(TRowStore& store, const Row& row) {
  TSubscriber entry;
  for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) entry.Value(c).Assign(row[c].c_str());
  store.AppendRow(entry);
}

// Cells with bytes above 0x7F, a row with nothing in it, and a cell of 300 bytes next to short
// ones.
const std::vector<Row> kRows = {
    {"1234567", "\xC8\xE2\xE0\xED\xEE\xE2\xE0 \xC0.\xCF.", "\xCC\xE8\xF0\xE0 \xEF\xF0-\xF2", "7\xE0",
     "12"},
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
  // Clear resets the count only; what the sink has already taken stays as it was.
  EXPECT_EQ(saved.bytes, expected.bytes);
}

TEST(SavingRowStoreTest, AFailedWriteIsRemembered) {
  MemorySink saved;
  SavingRowStore store(saved);
  // Only the first row's write fails. The second one succeeds, yet Ok stays false, and RowCount
  // counts both rows because it counts appends, not successful writes.
  saved.failing = true;
  Append(store, kRows[0]);
  saved.failing = false;
  Append(store, kRows[1]);
  EXPECT_FALSE(store.Ok());
  EXPECT_EQ(store.RowCount(), 2u);
  // Only the second row arrived: its five empty cells make ten spaces and the line end.
  EXPECT_EQ(saved.bytes, std::string(10, ' ') + "\r\n");
}

TEST(SavingRowStoreTest, WritesTheRowFormItIsGiven) {
  for (const RowOutput output : {RowOutput{RowLayout::kTsv, false}, RowOutput{RowLayout::kTsv, true},
                                 RowOutput{RowLayout::kSaved, true}}) {
    // The flag adds 0 or 1 to twice the layout, so each form has its own number in a failure's
    // trace.
    SCOPED_TRACE(static_cast<int>(output.layout) * 2 + output.nul_ends);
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

// A row made from the record's bytes is the row that ReadRecord reads of
// them, in every form: NUL bytes and spaces inside fields, fields of other
// types, tables with fewer and more fields than the five columns, TSV's
// escaped bytes.
TEST(SavingRowStoreTest, ARowMadeFromARecordImageIsTheRowReadOfIt) {
  // The strings with a NUL inside are built with their length, since a plain literal would end at
  // the NUL and the bytes behind it would never reach the table.
  const struct {
    const char* what;
    std::vector<DbfFieldSpec> fields;
    std::vector<std::vector<std::string>> records;
  } cases[] = {
      {"the directory's fields",
       {{"PHONE", 'C', 8}, {"NAME", 'C', 30}, {"STREET", 'C', 30}, {"HOUSE", 'C', 5}, {"FLAT", 'C', 5}},
       {{"  123", " \xC8\xE2\xE0\xED\xEE\xE2  \xC8.", "a\tb\\c", "1", ""},
        {"", "", "", "", ""},
        {std::string("12\0 4", 5), std::string("  Le\0ad", 7), "x\ny\rz", "12345", "5"},
        {"1", "a         b", std::string("c         \0         d", 21), "", std::string(5, ' ')}}},
      {"three fields, one numeric",
       {{"NUM", 'N', 4}, {"NAME", 'C', 5}, {"DATE", 'D', 8}},
       {{"7", "Ann", "20240101"}, {std::string("\0  9", 4), "  ", ""}}},
      {"seven fields",
       {{"A", 'C', 3},
        {"B", 'C', 3},
        {"C", 'C', 3},
        {"D", 'C', 3},
        {"E", 'C', 3},
        {"F", 'C', 3},
        {"G", 'C', 3}},
       {{"a", "b", "c", "d", "e", "f", "g"}}},
      {"no fields", {}, {{}, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder dir;
    ASSERT_TRUE(dir.Ok());
    DbfWriter writer(c.fields);
    for (const auto& record : c.records) writer.Add(record);
    const std::string path = dir.Path("t.dbf");
    ASSERT_TRUE(writer.WriteTo(path));
    TStreamDbf table;
    // Open gives false when the table was opened, so this is the check for success.
    ASSERT_FALSE(table.Open(path.c_str(), false));
    for (const RowOutput output : {RowOutput{RowLayout::kSaved, false}, RowOutput{RowLayout::kTsv, false},
                                   RowOutput{RowLayout::kTsv, true}}) {
      // Fresh sinks and stores for each form, so that each comparison covers the rows of one form
      // only.
      MemorySink from_images;
      MemorySink from_rows;
      SavingRowStore images(from_images, output);
      SavingRowStore rows(from_rows, output);
      for (std::uint32_t r = 0; r < table.RecordCount; ++r) {
        // The hit of a search from r is r itself: the table keeps its image.
        std::uint32_t record = r;
        // With no search strings nothing rules a record out, so the search stops where it starts.
        ASSERT_TRUE(table.Findvstrings(record, std::vector<TString>{}));
        ASSERT_EQ(record, r);
        const char* image = table.KeptImage(r);
        ASSERT_NE(image, nullptr);
        // The image is used before Go and ReadRecord work on the same table, so the test does not
        // rest on the pointer outliving them.
        EXPECT_TRUE(images.AppendImage(table, record, image));
        TSubscriber row;
        table.Go(r);
        table.ReadRecord(row.Fields());
        rows.AppendRow(row);
      }
      EXPECT_EQ(from_images.bytes, from_rows.bytes);
      EXPECT_EQ(from_images.writes, static_cast<int>(table.RecordCount)) << "one write per row";
    }
  }
}

// The cells' places are worked out once per search: a store cleared for a
// search of another table, even one opened in the same object, makes that
// table's rows.
TEST(SavingRowStoreTest, AClearedStoreTakesTheNextTablesFields) {
  TestFolder dir;
  ASSERT_TRUE(dir.Ok());
  // The two tables differ in the number and the widths of their fields: the second field starts 8
  // bytes after the first in one and 2 bytes after it in the other. Places kept from the wide
  // table would cut the narrow row wrongly.
  DbfWriter wide({{"PHONE", 'C', 8}, {"NAME", 'C', 30}});
  wide.Add({"1234567", "\xC8\xE2\xE0\xED\xEE\xE2"});
  DbfWriter narrow({{"A", 'C', 2}, {"B", 'C', 3}, {"C", 'C', 1}});
  narrow.Add({"ab", "cde", "f"});
  ASSERT_TRUE(wide.WriteTo(dir.Path("wide.dbf")));
  ASSERT_TRUE(narrow.WriteTo(dir.Path("narrow.dbf")));
  MemorySink written;
  SavingRowStore store(written);
  // One object opens both files, so its address cannot tell the store that the fields have
  // changed; the Clear before each search does.
  TStreamDbf table;
  for (const char* name : {"wide.dbf", "narrow.dbf"}) {
    SCOPED_TRACE(name);
    store.Clear();
    // Emptied so that the second round compares its own row alone.
    written.bytes.clear();
    ASSERT_FALSE(table.Open(dir.Path(name).c_str(), false));
    std::uint32_t record = 0;
    ASSERT_TRUE(table.Findvstrings(record, std::vector<TString>{}));
    ASSERT_TRUE(store.AppendImage(table, 0, table.KeptImage(0)));
    TSubscriber row;
    table.Go(0);
    table.ReadRecord(row.Fields());
    std::string expected;
    // The default RowOutput is also what the store was built with, so both sides use the same
    // form.
    AppendRowBytes(row.Fields(), RowOutput{}, expected);
    EXPECT_EQ(written.bytes, expected);
    table.Close();
  }
}
