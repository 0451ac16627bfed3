#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "stream/DbfWriter.h"
#include "stream/FileSystem.h"
#include "stream/TStreamDbf.h"
#include "testing/TestFolder.h"

namespace {

// Character fields with NUL bytes and spaces inside them, a numeric field,
// and three bytes after the fields in every record.
const std::vector<DbfFieldSpec> kFields = {
    {"PHONE", 'C', 8}, {"NAME", 'C', 12}, {"NUM", 'N', 4}, {"NOTE", 'C', 6}};
constexpr std::uint32_t kRecords = 5000;
constexpr std::uint32_t kFieldBytes = 1 + 8 + 12 + 4 + 6;
constexpr std::uint32_t kRecordLength = kFieldBytes + 3;

std::vector<std::string> Values(std::uint32_t n) {
  std::string name = "Name" + std::to_string(n);
  if (n % 3 == 0) name = "  " + name;
  if (n % 5 == 0) name = std::string("Ab\0", 3) + name;
  std::string note = n % 2 == 0 ? " x y " : std::string("\0zz", 3);
  return {std::to_string(n), name, std::to_string(n % 1000), note};
}

// The strings that ReadRecord must give for record n: a character field up
// to its first NUL without the spaces around it, any other field its bytes up
// to a NUL.
std::vector<std::string> Expected(std::uint32_t n) {
  std::vector<std::string> texts;
  std::vector<std::string> values = Values(n);
  for (std::size_t f = 0; f < kFields.size(); ++f) {
    std::string stored = values[f].substr(0, kFields[f].width);
    stored.resize(kFields[f].width, ' ');
    if (f == 0 || f == 2) stored = std::string(kFields[f].width - values[f].size(), ' ') + values[f];
    stored = stored.substr(0, stored.find('\0'));
    if (kFields[f].type == 'C') {
      const std::size_t first = stored.find_first_not_of(' ');
      stored = first == std::string::npos
                   ? ""
                   : stored.substr(first, stored.find_last_not_of(' ') - first + 1);
    }
    texts.push_back(stored);
  }
  return texts;
}

std::vector<std::string> Texts(const std::vector<TString>& row) {
  std::vector<std::string> texts;
  for (const TString& s : row) texts.emplace_back(s.Data());
  return texts;
}

class TStreamDbfRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.Ok());
    DbfWriter writer(kFields);
    writer.RightAlign(0);
    writer.RightAlign(2);
    writer.SetRecordLength(kRecordLength);
    bytes_ = writer.HeaderBytes(kRecords);
    header_length_ = static_cast<std::uint32_t>(bytes_.size());
    for (std::uint32_t n = 0; n < kRecords; ++n) {
      writer.AppendRecordBytes(bytes_, Values(n), n % 7 == 0);
      bytes_.insert(bytes_.end(), {'N', 'a', 'm'});  // would match if misread
    }
    bytes_.push_back(0x1A);
    path_ = dir_.Path("kept.dbf");
    ASSERT_TRUE(TestFolder::WriteBytes(path_, bytes_));
    ASSERT_FALSE(table_.Open(path_.c_str(), false));
  }

  std::uint64_t Position(std::uint32_t record) const {
    return header_length_ + std::uint64_t{record} * kRecordLength;
  }

  // Leaves the records 100 to 1,699 in the kept block: a call from 100 that
  // finds nothing.
  void KeepHundredOn() {
    std::uint32_t record = 100;
    const std::vector<TString> nobody = {"", "Nobody"};
    ASSERT_FALSE(table_.Findvstrings(record, nobody));
    ASSERT_EQ(record, 1700u);
    ASSERT_EQ(table_.KeptFirst(), 100u);
    ASSERT_EQ(table_.KeptRecords(), 1600u);
  }

  TestFolder dir_;
  std::vector<std::uint8_t> bytes_;
  std::uint32_t header_length_ = 0;
  std::string path_;
  TStreamDbf table_;
};

TEST_F(TStreamDbfRecordsTest, RecordsInsideAndOutsideTheKeptBlockReadAsAFreshRead) {
  // A second file of the same bytes, read by a table that has no block yet.
  const std::string copy = dir_.Path("fresh.dbf");
  ASSERT_TRUE(TestFolder::WriteBytes(copy, bytes_));
  ASSERT_NO_FATAL_FAILURE(KeepHundredOn());
  const struct {
    std::uint32_t record;
    bool kept;
  } cases[] = {{100, true}, {101, true}, {777, true},   {1699, true}, {1700, false},
               {99, false}, {0, false},  {4999, false}, {1000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    TStreamDbf fresh;
    ASSERT_FALSE(fresh.Open(copy.c_str(), false));
    fresh.Go(c.record);
    std::vector<TString> freshRow(4);
    fresh.ReadRecord(freshRow);

    // Each time from a table whose block holds 100 to 1,699 again.
    ASSERT_NO_FATAL_FAILURE(KeepHundredOn());
    table_.Go(c.record);
    std::vector<TString> row = {"old", "old", "old", "old"};
    table_.ReadRecord(row);
    EXPECT_EQ(Texts(row), Texts(freshRow));
    EXPECT_EQ(Texts(row), Expected(c.record));
    EXPECT_EQ(table_.CurrentRecord, c.record + 1);
    EXPECT_EQ(table_.SeekBy(0), Position(c.record + 1)) << "the table stands at the next record";
    // A record outside the block replaces it.
    EXPECT_EQ(table_.KeptFirst() == 100 && table_.KeptRecords() == 1600, c.kept);
  }
}

TEST_F(TStreamDbfRecordsTest, SuccessiveReadsCrossTheEndOfTheKeptBlock) {
  ASSERT_NO_FATAL_FAILURE(KeepHundredOn());
  table_.Go(1697);
  std::vector<TString> row(4);
  for (std::uint32_t n = 1697; n < 1703; ++n) {
    SCOPED_TRACE(n);
    table_.ReadRecord(row);
    EXPECT_EQ(Texts(row), Expected(n));
  }
  EXPECT_EQ(table_.CurrentRecord, 1703u);
  EXPECT_EQ(table_.SeekBy(0), Position(1703));
}

// The stream operations act where Go left the table, also when the record
// itself comes from memory.
TEST_F(TStreamDbfRecordsTest, StreamOperationsSeeThePositionThatGoLeft) {
  ASSERT_NO_FATAL_FAILURE(KeepHundredOn());
  table_.Go(500);
  EXPECT_EQ(table_.SeekBy(0), Position(500));
  std::vector<TString> row(4);
  table_.ReadRecord(row);
  table_.ReadRecord(row);
  EXPECT_EQ(Texts(row), Expected(501));
  EXPECT_EQ(table_.SeekBy(0), Position(502));

  table_.Go(600);
  std::vector<std::uint8_t> image(kRecordLength);
  ASSERT_EQ(table_.Read(image.data(), kRecordLength), 0);
  EXPECT_EQ(image,
            std::vector<std::uint8_t>(bytes_.begin() + static_cast<std::ptrdiff_t>(Position(600)),
                                      bytes_.begin() + static_cast<std::ptrdiff_t>(Position(601))));
  // ReadRecord goes on where the plain read left the stream.
  table_.ReadRecord(row);
  EXPECT_EQ(Texts(row), Expected(601));

  table_.Go(700);
  EXPECT_EQ(table_.ReadUpTo(image.data(), kRecordLength), kRecordLength);
  EXPECT_EQ(image[1 + 8], static_cast<std::uint8_t>(Expected(700)[1][0]));

  // A raw move elsewhere between calls: the search reads from where it must.
  std::uint32_t record = 1700;
  table_.SeekTo(0);
  const std::vector<TString> query = {"", "Name1751"};
  ASSERT_TRUE(table_.Findvstrings(record, query));
  EXPECT_EQ(record, 1751u);
}

TEST_F(TStreamDbfRecordsTest, ACallFromInsideTheBlockReadsOnlyTheRecordsItLacks) {
  const std::vector<TString> hit = {"", "Name52"};  // 52 first
  std::uint32_t record = 0;
  ASSERT_TRUE(table_.Findvstrings(record, hit));
  EXPECT_EQ(record, 52u);
  EXPECT_EQ(table_.KeptFirst(), 0u);
  EXPECT_EQ(table_.KeptRecords(), 1600u);
  EXPECT_EQ(table_.SeekBy(0), Position(1600)) << "one read of the call's 1,600 records";

  // From 53 the call tests 53 to 1,652: the block's 1,547 records, then 53
  // more, read where the file already stands.
  table_.Go(52);
  std::vector<TString> row(4);
  table_.ReadRecord(row);
  EXPECT_EQ(Texts(row), Expected(52));
  record = 53;
  const std::vector<TString> nobody = {"", "Nobody"};
  ASSERT_FALSE(table_.Findvstrings(record, nobody));
  EXPECT_EQ(record, 1653u);
  EXPECT_EQ(table_.KeptFirst(), 1600u);
  EXPECT_EQ(table_.KeptRecords(), 53u);
  EXPECT_EQ(table_.SeekBy(0), Position(1653));
  EXPECT_EQ(table_.CurrentRecord, 53u) << "CurrentRecord keeps the starting record";
}

// Counts what reaches the file system: reads, the bytes they bring, seeks.
class CountingFileSystem : public TFileSystemWrapper {
 public:
  std::int64_t Read(Handle handle, void* buffer, std::uint32_t count, std::uint32_t& error) override {
    const std::int64_t moved = TFileSystemWrapper::Read(handle, buffer, count, error);
    ++reads;
    if (moved > 0) bytes += static_cast<std::uint64_t>(moved);
    return moved;
  }
  std::int64_t Seek(Handle handle, std::int64_t offset, std::uint32_t origin,
                    std::uint32_t& error) override {
    ++seeks;
    return TFileSystemWrapper::Seek(handle, offset, origin, error);
  }
  int reads = 0;
  int seeks = 0;
  std::uint64_t bytes = 0;
};

// However many hits there are, a search by the calling thread reads every
// record once, in one read per 1,600 records, and moves the file for none of
// them.
TEST_F(TStreamDbfRecordsTest, ASearchReadsEveryRecordOnceWhateverTheHits) {
  table_.SetSearchThreads(1);
  const struct {
    const char* what;
    std::vector<TString> query;
    std::uint32_t perRead;
    int reads;
  } cases[] = {
      {"no hit", {"", "Nobody"}, 0, 4},
      {"every record a hit", {}, 0, 4},
      {"every tenth record or so", {"", "Name1"}, 0, 4},
      {"no hit, reads of 16 records", {"", "Nobody"}, 16, 313},
      {"every record a hit, reads of 16 records", {}, 16, 313},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    table_.LimitRecordsPerRead(c.perRead);
    table_.Go(0);
    CountingFileSystem counting;
    TFileSystemOverride use(counting);
    std::uint32_t record = 0;
    std::uint32_t hits = 0;
    std::vector<TString> row(4);
    while (record < table_.RecordCount) {
      if (!table_.Findvstrings(record, c.query)) continue;
      table_.Go(record);
      table_.ReadRecord(row);
      ++record;
      ++hits;
    }
    std::uint32_t expected = 0;
    for (std::uint32_t n = 0; n < kRecords; ++n) {
      const std::string name = c.query.size() > 1 ? c.query[1].Data() : "";
      if (Values(n)[1].compare(0, name.size(), name) == 0) ++expected;
    }
    EXPECT_EQ(hits, expected);
    EXPECT_EQ(counting.bytes, std::uint64_t{kRecords} * kRecordLength);
    EXPECT_EQ(counting.reads, c.reads);
    EXPECT_EQ(counting.seeks, 0);
  }
}

TEST_F(TStreamDbfRecordsTest, AWriteOrACutForgetsTheBlock) {
  table_.Close();
  TStreamDbf update;
  ASSERT_FALSE(update.Open(path_.c_str(), true));
  std::uint32_t record = 0;
  const std::vector<TString> nobody = {"", "Nobody"};
  ASSERT_FALSE(update.Findvstrings(record, nobody));
  ASSERT_EQ(update.KeptRecords(), 1600u);

  update.SeekTo(static_cast<std::int64_t>(Position(5) + 1 + 8));
  ASSERT_EQ(update.Write("Written     ", 12), 0);
  update.Go(5);
  std::vector<TString> row(4);
  update.ReadRecord(row);
  EXPECT_EQ(Texts(row)[1], "Written");

  record = 0;
  ASSERT_FALSE(update.Findvstrings(record, nobody));
  update.SetSize(Position(10));
  update.Go(12);
  update.ReadRecord(row);
  EXPECT_EQ(Texts(row), (std::vector<std::string>{"", "", "    ", ""})) << "beyond the cut";
  // Closing writes the header back and sets the length from the count; the
  // test is done with the file.
  update.Close();
}

// A table that Open refused keeps its numbers and fields; a record read from
// it afterwards must not go past the record's bytes, however wide its fields.
TEST(TStreamDbfRefusedTest, FieldsBeyondTheRecordReadAsSpaces) {
  TestFolder dir;
  ASSERT_TRUE(dir.Ok());
  std::vector<DbfFieldSpec> fields;
  for (int i = 0; i < 8; ++i) fields.push_back({"F" + std::to_string(i), i == 7 ? 'N' : 'C', 255});
  DbfWriter writer(fields);
  writer.SetRecordLength(1);
  writer.Add({"a", "b"});
  const std::string path = dir.Path("refused.dbf");
  ASSERT_TRUE(writer.WriteTo(path));
  TStreamDbf table;
  ASSERT_TRUE(table.Open(path.c_str(), false));
  ASSERT_EQ(table.Fields.Count, 8u);
  std::vector<TString> row(8, TString("old"));
  table.ReadRecord(row);
  std::vector<std::string> expected(7, "");
  expected.push_back(std::string(255, ' '));
  EXPECT_EQ(Texts(row), expected);
  std::uint32_t record = 0;
  EXPECT_FALSE(table.Findvstrings(record, row));
  EXPECT_EQ(record, table.RecordCount);
}

}  // namespace
