/*
 * Checks what SaveRows writes, in which pieces and with what result. Load fills a table, and a
 * RecordingSink takes the writes in memory, where their bytes and borders can be compared and
 * chosen ones made to fail. The later tests put a TStreamSink over a real TStreamFile in its
 * place, to see that the same bytes reach a disk and that a failure in the stream or the file
 * system below comes back as false.
 */
#include "directory/SaveRows.h"
#include "directory/TStreamSink.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "directory/TRowTable.h"
#include "stream/FileSystem.h"
#include "testing/FaultyFileSystem.h"
#include "testing/TestFolder.h"

namespace {

using Row = std::array<std::string, TRowStore::kColumns>;

// Replaces whatever the table held. The cells pass as C strings, so a test row cannot carry a NUL
// byte inside a cell.
void Load(TRowTable& table, const std::vector<Row>& rows) {
  table.Clear();
  for (const Row& row : rows) {
    TSubscriber entry;
    for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) entry.Value(c).Assign(row[c].c_str());
    table.AppendRow(entry);
  }
}

// Keeps every write as a piece of its own; fails the writes numbered in
// failing (from 0), taking none of their bytes.
class RecordingSink : public TByteSink {
 public:
  explicit RecordingSink(std::vector<std::size_t> failing = {}) : failing_(std::move(failing)) {}
  bool Write(const void* data, std::uint32_t count) override {
    // Each call adds either a piece or a failure, so their sum is the number of calls before this
    // one. Counting the pieces alone would give the call after a failure the same number, and it
    // would fail again.
    const std::size_t number = pieces.size() + failed;
    for (std::size_t f : failing_) {
      if (f == number) {
        ++failed;
        return false;
      }
    }
    pieces.emplace_back(static_cast<const char*>(data), count);
    return true;
  }
  std::string Bytes() const {
    std::string all;
    for (const std::string& piece : pieces) all += piece;
    return all;
  }

  std::vector<std::string> pieces;
  std::size_t failed = 0;

 private:
  std::vector<std::size_t> failing_;
};

}  // namespace

TEST(SaveRowsTest, WritesTheSavedFormat) {
  const std::string long_cell = std::string(254, 'x') + "E";  // a full 255-byte field
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::string bytes;
  };
  // In the second of the two rows the 9 is followed by its own separator and those of three empty
  // cells, eight spaces in all, before the 2. The long cells of 255 and 400 bytes must both come
  // out uncut.
  const Case cases[] = {
      {"no rows", {}, ""},
      {"one to five", {{"1", "2", "3", "4", "5"}}, "1  2  3  4  5  \r\n"},
      {"all cells empty", {{"", "", "", "", ""}}, std::string(10, ' ') + "\r\n"},
      {"two rows in order",
       {{"123", "\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xC8.", "Oak", "1", ""}, {"9", "", "", "", "2"}},
       "123  \xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xC8.  Oak  1    \r\n9" + std::string(8, ' ') + "2  \r\n"},
      {"a long cell whole",
       {{long_cell, "", "", "", std::string(400, 'y')}},
       long_cell + "        " + std::string(400, 'y') + "  \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRowTable table;
    Load(table, c.rows);
    RecordingSink sink;
    EXPECT_TRUE(SaveRows(table, sink));
    EXPECT_EQ(sink.Bytes(), c.bytes);
  }
}

TEST(SaveRowsTest, LinesEndAsTheCallerAsks) {
  TRowTable table;
  Load(table, {{"1", "2", "3", "4", "5"}, {"", "", "", "", ""}});
  // The NUL line end is given with its length, because a view made from the bare literal would be
  // empty.
  const std::pair<std::string_view, std::string> cases[] = {
      {kSavedLineEnd, "1  2  3  4  5  \r\n" + std::string(10, ' ') + "\r\n"},
      {std::string_view("\0", 1),
       "1  2  3  4  5  " + std::string(1, '\0') + std::string(10, ' ') + std::string(1, '\0')},
      {"\n", "1  2  3  4  5  \n" + std::string(10, ' ') + "\n"},
  };
  for (const auto& [lineEnd, bytes] : cases) {
    SCOPED_TRACE(bytes.size());
    RecordingSink sink;
    EXPECT_TRUE(SaveRows(table, sink, lineEnd));
    EXPECT_EQ(sink.Bytes(), bytes);
  }
}

TEST(SaveRowsTest, EachCellSeparatorAndLineEndIsItsOwnWrite) {
  TRowTable table;
  Load(table, {{"1", "2", "3", "4", "5"}, {"a", "", "c", "", "e"}});
  RecordingSink sink;
  ASSERT_TRUE(SaveRows(table, sink));
  // Eleven writes per row: five cells, five separators and the line end. Empty cells are written
  // too, as pieces of no bytes.
  const std::vector<std::string> expected = {
      "1", "  ", "2", "  ", "3", "  ", "4", "  ", "5", "  ", "\r\n",
      "a", "  ", "",  "  ", "c", "  ", "",  "  ", "e", "  ", "\r\n",
  };
  EXPECT_EQ(sink.pieces, expected);
}

TEST(SaveRowsTest, AFailedWriteIsReportedButTheRestIsStillWritten) {
  TRowTable table;
  Load(table, {{"1", "2", "3", "4", "5"}, {"6", "7", "8", "9", "0"}});
  const std::size_t writes = std::size_t{2} * 11;
  // The numbers pick different kinds of write: 0 is the first cell, 5 the separator after the
  // third cell, 10 the first line end and 21 the very last write, whose failure must not be lost
  // either.
  for (std::size_t failing : {std::size_t{0}, std::size_t{5}, std::size_t{10}, writes - 1}) {
    SCOPED_TRACE(failing);
    RecordingSink sink({failing});
    EXPECT_FALSE(SaveRows(table, sink));
    EXPECT_EQ(sink.failed, 1u);
    // Of the 22 writes 21 arrive, so the failure cost its own piece and nothing after it.
    EXPECT_EQ(sink.pieces.size(), writes - 1);
  }
  RecordingSink every_write(
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21});
  EXPECT_FALSE(SaveRows(table, every_write));
  // With every write failing, all 22 are still tried.
  EXPECT_EQ(every_write.failed, writes);
}

TEST(SaveRowsTest, AFileGetsTheSameBytes) {
  TestFolder dir;
  ASSERT_TRUE(dir.Ok());
  const std::string path = dir.Path("saved.txt");
  TRowTable table;
  Load(table, {{"1", "2", "3", "4", "5"}, {"", "", "", "", ""}, {std::string(255, 'L'), "", "", "", ""}});
  RecordingSink memory;
  ASSERT_TRUE(SaveRows(table, memory));
  {
    // The inner block ends the life of the sink and the file before the bytes are read back.
    TStreamFile file;
    ASSERT_EQ(file.OpenCreate(TString(path.c_str())), 0u);
    TStreamSink sink(file);
    EXPECT_TRUE(SaveRows(table, sink));
  }
  const std::vector<std::uint8_t> bytes = TestFolder::ReadBytes(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), memory.Bytes());
  // The first row is 15 bytes and a CR LF, the empty one 10 and a CR LF, and the last adds its 255
  // letters to another 12.
  EXPECT_EQ(bytes.size(), 17u + 12u + 255u + 12u);
}

// Windows has no /dev/full of its own (Wine gives the host's, as a device);
// a full disk is staged through the file system on both systems
// (TheFileSystemsFailuresReachTheResult).
TEST(SaveRowsTest, AFullDeviceGivesFalse) {
  TStreamFile full;
  // Opens only what already exists, so a system without the device skips the test instead of
  // creating an ordinary file under that name.
  if (full.Open(TString("/dev/full"), TStreamFile::kGenericWrite, TStreamFile::kOpenExisting) != 0) {
    GTEST_SKIP() << "/dev/full cannot be opened for writing here";
  }
  TRowTable table;
  Load(table, {{"1", "2", "3", "4", "5"}});
  TStreamSink sink(full);
  EXPECT_FALSE(SaveRows(table, sink));
}

TEST(SaveRowsTest, TheStreamSinkReportsTheStreamsResult) {
  // This stream has not been opened, so a write of one byte has nowhere to go and must be reported
  // as failed.
  TStreamFile closed;
  TStreamSink sink(closed);
  EXPECT_FALSE(sink.Write("x", 1));
  EXPECT_TRUE(sink.Write("", 0));  // nothing to transfer is a complete transfer
}

// A file whose writes the system cuts short or fails: the save goes on after
// an interrupted or partial write and keeps every byte, and reports a disk
// that fills (all writes fail from some point on) with as much as fitted in
// the file.
TEST(SaveRowsTest, TheFileSystemsFailuresReachTheResult) {
  using F = FaultyFileSystem;
  TestFolder dir;
  ASSERT_TRUE(dir.Ok());
  const std::string path = dir.Path("saved.txt");
  TRowTable table;
  Load(table, {{"11111", "22222", "3", "4", "5"}, {"6", "7", "8", "9", "0"}});
  const std::string all = "11111  22222  3  4  5  \r\n6  7  8  9  0  \r\n";
  struct Case {
    const char* what;
    std::function<void(F&)> plan;
    bool complete;
    std::string bytes;  // what the file holds afterwards
  };
  // The plans number the file system's writes from 1. When the fourth and all later ones fail,
  // 11111, two spaces and 22222 have arrived. When the third is cut after 3 bytes, the rest of
  // 22222 is asked for as the fourth write and fails, leaving 222. A single failure on the first
  // write loses its 5 bytes and no others, hence all.substr(5).
  const Case cases[] = {
      {"every write in pieces of two bytes", [](F& f) { f.Cut(F::kWrite, 1, 2, true); }, true, all},
      {"an interrupted write", [](F& f) { f.Fail(F::kWrite, 3, TFileSystem::kInterrupted); }, true, all},
      {"ENOSPC from the fourth write on", [](F& f) { f.Fail(F::kWrite, 4, TFileSystem::kNoSpace, true); },
       false, "11111  22222"},
      {"ENOSPC after part of the third write",
       [](F& f) { f.Cut(F::kWrite, 3, 3).Fail(F::kWrite, 4, TFileSystem::kNoSpace, true); }, false,
       "11111  222"},
      {"EIO on one write", [](F& f) { f.Fail(F::kWrite, 1, TFileSystem::kIoFailure); }, false,
       all.substr(5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TStreamFile file;
    // The file is opened before the faults are put in place, so opening is not affected by them.
    // The cases share one path, and the shorter results also show that nothing is left over from
    // the case before.
    ASSERT_EQ(file.OpenCreate(TString(path.c_str())), 0u);
    F faults;
    c.plan(faults);
    {
      // The override is confined to this block, which leaves closing the file and reading it back
      // outside the staged faults.
      TFileSystemOverride use(faults);
      TStreamSink sink(file);
      EXPECT_EQ(SaveRows(table, sink), c.complete);
    }
    file.Close();
    const std::vector<std::uint8_t> bytes = TestFolder::ReadBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
  }
}
