// A table that follows its file as other programs change it: the count of
// records taken, another file under the name or another layout opened
// afresh, a file that can no longer be opened refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "stream/DbfWriter.h"
#include "stream/FileSystem.h"
#include "stream/TStreamDbf.h"
#include "testing/TestFolder.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

DbfWriter DirectoryWriter(std::uint8_t name_width = 30, std::uint8_t street_width = 30) {
  DbfWriter writer({{"PHONE", 'C', 8},
                    {"FIO", 'C', name_width},
                    {"STREET", 'C', street_width},
                    {"HOUSE", 'C', 5},
                    {"FLAT", 'C', 5}});
  writer.RightAlign(0);
  return writer;
}

std::vector<std::string> Subscriber(int n, const std::string& town) {
  return {std::to_string(100000 + n), town + " Surname" + std::to_string(n),
          "Street" + std::to_string(n % 7), std::to_string(n % 50), std::to_string(n % 9)};
}

// A table of count subscribers of town, in the directory's layout or another.
DbfWriter Table(int count, const std::string& town, std::uint8_t name_width = 30,
                std::uint8_t street_width = 30) {
  DbfWriter writer = DirectoryWriter(name_width, street_width);
  for (int i = 0; i < count; ++i) writer.Add(Subscriber(i, town));
  return writer;
}

// The rows that a plain reading of the file as it is now gives, by its own
// header's layout: the character fields of as many whole records as it holds
// and its header counts, each without the spaces around it.
Rows RowsOfFile(const std::string& path) {
  const std::vector<std::uint8_t> bytes = TestFolder::ReadBytes(path);
  const auto number = [&bytes](std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
  };
  Rows rows;
  if (bytes.size() < 32) return rows;
  const std::uint32_t count = number(4, 4);
  const std::size_t header = number(8, 2);
  const std::size_t record = number(10, 2);
  std::vector<std::size_t> widths;
  for (std::size_t at = 32; at + 32 <= header && bytes[at] != 0x0D; at += 32)
    widths.push_back(bytes[at + 16]);
  const std::size_t held = bytes.size() < header ? 0 : (bytes.size() - header) / record;
  for (std::size_t r = 0; r < held && r < count; ++r) {
    std::vector<std::string> row;
    std::size_t at = header + r * record + 1;
    for (const std::size_t width : widths) {
      std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + width));
      text = text.substr(0, text.find('\0'));
      const std::size_t first = text.find_first_not_of(' ');
      row.push_back(
          first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1));
      at += width;
    }
    rows.push_back(row);
  }
  return rows;
}

// The rows that the open table gives through a search that takes every
// record, as the window's search reads them.
Rows RowsOfTable(TStreamDbf& table) {
  Rows rows;
  table.BeginSearch();
  std::vector<TString> row(table.Fields.Count);
  const std::vector<TString> everything(table.Fields.Count);
  for (std::uint32_t record = 0; record < table.RecordCount;) {
    if (!table.Findvstrings(record, everything)) continue;
    table.Go(record);
    table.ReadRecord(row);
    std::vector<std::string> texts;
    for (const TString& cell : row) texts.emplace_back(cell.Data());
    rows.push_back(texts);
    ++record;
  }
  table.EndSearch();
  return rows;
}

class TStreamDbfFollowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.Ok()); }
  TestFolder dir_;
};

}  // namespace

// A table that nobody changed stays as it is, on every system.
TEST_F(TStreamDbfFollowTest, AnUnchangedTableStaysAsItIs) {
  const std::string path = dir_.Path("phone.dbf");
  ASSERT_TRUE(Table(50, "Tver").WriteTo(path));
  // Read before the table holds it: Windows keeps every other open off it.
  const Rows file = RowsOfFile(path);
  TStreamDbf table;
  ASSERT_FALSE(table.Open(TString(path.c_str()), false));
  EXPECT_EQ(RowsOfTable(table), file);
  TStreamDbf::Followed followed = TStreamDbf::kReopened;
  EXPECT_FALSE(table.Follow(followed));
  EXPECT_EQ(followed, TStreamDbf::kUnchanged);
  EXPECT_EQ(RowsOfTable(table), file);
}

#ifndef _WIN32
// What another program does to the table while it is open (locks are
// advisory, and mv, cp and truncate take none), and what the table then
// reads: always the rows that a plain reading of the file as it is now
// gives, never rows stitched from two layouts nor the records of a file that
// is gone; with one reader and with threads over small reads.
TEST_F(TStreamDbfFollowTest, TheTableReadsItsFileAsItIsNow) {
  const std::string path = dir_.Path("phone.dbf");
  const std::string beside = dir_.Path("new.dbf");
  // Writes bytes over the file itself, as cp does: the same file, other bytes.
  const auto overwrite = [&](const std::vector<std::uint8_t>& bytes) {
    std::fstream file(TestFolder::Utf8Path(path), std::ios::in | std::ios::out | std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    std::filesystem::resize_file(TestFolder::Utf8Path(path), bytes.size());
  };
  std::vector<std::uint8_t> cut = Table(300, "Tver").Bytes();
  cut.resize(32 + 5 * 32 + 1 + 100 * 79 + 40);
  struct Case {
    const char* what;
    std::function<void()> change;
    TStreamDbf::Followed followed;
  };
  const Case cases[] = {
      {"nothing", [] {}, TStreamDbf::kUnchanged},
      {"replaced by a rename (mv new phone.dbf)",
       [&] {
         ASSERT_TRUE(Table(24, "Omsk").WriteTo(beside));
         std::filesystem::rename(TestFolder::Utf8Path(beside), TestFolder::Utf8Path(path));
       },
       TStreamDbf::kReopened},
      {"10 records appended in place and the count raised",
       [&] {
         DbfWriter longer = Table(300, "Tver");
         for (int i = 0; i < 10; ++i) longer.Add(Subscriber(1000 + i, "Kursk"));
         overwrite(longer.Bytes());
       },
       TStreamDbf::kRecounted},
      {"a table whose name is 20 wide and street 24 copied over it",
       [&] { overwrite(Table(88, "Perm", 20, 24).Bytes()); }, TStreamDbf::kReopened},
      {"cut inside record 100", [&] { overwrite(cut); }, TStreamDbf::kUnchanged},
  };
  for (const std::uint32_t threads : {1u, 4u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(threads) + " threads");
      ASSERT_TRUE(Table(300, "Tver").WriteTo(path));
      TStreamDbf table;
      ASSERT_FALSE(table.Open(TString(path.c_str()), false));
      table.SetSearchThreads(threads);
      table.LimitRecordsPerRead(16);
      ASSERT_EQ(RowsOfTable(table).size(), 300u);  // the kept block and the threads hold the old file
      c.change();
      TStreamDbf::Followed followed = TStreamDbf::kUnchanged;
      ASSERT_FALSE(table.Follow(followed)) << table.Refusal.Text().Data();
      EXPECT_EQ(followed, c.followed);
      table.SetSearchThreads(threads);
      table.LimitRecordsPerRead(16);
      const Rows now = RowsOfFile(path);
      EXPECT_FALSE(now.empty());
      EXPECT_EQ(RowsOfTable(table), now);
      // Held as at the start: alone.
      TStreamFile reader;
      EXPECT_NE(reader.OpenShared(TString(path.c_str())), 0u);
    }
  }
}

// A name that no longer gives a table that can be opened refuses the table
// as its open would, and closes it; once the name gives a good table again,
// the next Follow opens it.
TEST_F(TStreamDbfFollowTest, ANameThatNoLongerGivesATableRefusesItUntilItDoes) {
  const std::string path = dir_.Path("phone.dbf");
  const std::string beside = dir_.Path("new.dbf");
  DbfWriter damaged = Table(5, "Omsk");
  damaged.SetRecordLength(20);
  TStreamFile shared;
  struct Case {
    const char* what;
    std::function<void()> change;
    TDbfRefusal::Kind cause;
  };
  const Case cases[] = {
      {"removed", [&] { std::filesystem::remove(TestFolder::Utf8Path(path)); }, TDbfRefusal::kCannotOpen},
      {"replaced by a damaged table",
       [&] {
         ASSERT_TRUE(damaged.WriteTo(beside));
         std::filesystem::rename(TestFolder::Utf8Path(beside), TestFolder::Utf8Path(path));
       },
       TDbfRefusal::kFieldOutsideRecord},
      {"replaced by a table that a lookup reads",
       [&] {
         ASSERT_TRUE(Table(5, "Omsk").WriteTo(beside));
         ASSERT_EQ(shared.OpenShared(TString(beside.c_str())), 0u);
         std::filesystem::rename(TestFolder::Utf8Path(beside), TestFolder::Utf8Path(path));
       },
       TDbfRefusal::kCannotOpen},
      {"emptied", [&] { std::filesystem::resize_file(TestFolder::Utf8Path(path), 0); },
       TDbfRefusal::kShortHeader},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Table(30, "Tver").WriteTo(path));
    TStreamDbf table;
    ASSERT_FALSE(table.Open(TString(path.c_str()), false));
    c.change();
    TStreamDbf::Followed followed = TStreamDbf::kUnchanged;
    EXPECT_TRUE(table.Follow(followed));
    EXPECT_FALSE(table.IsOpen());
    EXPECT_EQ(table.Refusal.Cause, c.cause) << table.Refusal.Text().Data();
    // Once the name gives a good table, it is opened again.
    shared.Close();
    ASSERT_TRUE(Table(12, "Ufa").WriteTo(beside));
    std::filesystem::rename(TestFolder::Utf8Path(beside), TestFolder::Utf8Path(path));
    EXPECT_FALSE(table.Follow(followed)) << table.Refusal.Text().Data();
    EXPECT_EQ(followed, TStreamDbf::kReopened);
    EXPECT_EQ(RowsOfTable(table), RowsOfFile(path));
  }
}
#else
// Windows keeps every other open off a table that is held, and so every
// rename over it and every write into it: nothing can change under it.
TEST_F(TStreamDbfFollowTest, NothingCanChangeAHeldTable) {
  const std::string path = dir_.Path("phone.dbf");
  const std::string beside = dir_.Path("new.dbf");
  ASSERT_TRUE(Table(30, "Tver").WriteTo(path));
  ASSERT_TRUE(Table(5, "Omsk").WriteTo(beside));
  TStreamDbf table;
  ASSERT_FALSE(table.Open(TString(path.c_str()), false));
  std::error_code refused;
  std::filesystem::rename(TestFolder::Utf8Path(beside), TestFolder::Utf8Path(path), refused);
  EXPECT_TRUE(refused);
  std::fstream file(TestFolder::Utf8Path(path), std::ios::in | std::ios::out | std::ios::binary);
  EXPECT_FALSE(file.is_open());
  TStreamDbf::Followed followed = TStreamDbf::kReopened;
  EXPECT_FALSE(table.Follow(followed));
  EXPECT_EQ(followed, TStreamDbf::kUnchanged);
  EXPECT_EQ(RowsOfTable(table).size(), 30u);
}
#endif
