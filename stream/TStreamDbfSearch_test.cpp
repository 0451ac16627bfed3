#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "stream/DbfWriter.h"
#include "stream/FileSystem.h"
#include "stream/TStreamDbf.h"
#include "stream/WorkerPool.h"
#include "testing/ChildProcess.h"
#include "testing/TestFolder.h"

namespace {

// The widths add up to 78, and the deletion flag in front makes records of 79 bytes.
// ACutFileEndsTheSearchAtOnce cuts its files with that 79 written out, so a changed width here has
// to be carried over there.
std::vector<DbfFieldSpec> DirectoryFields() {
  return {{"PHONE", 'C', 8}, {"FIO", 'C', 30}, {"STREET", 'C', 30}, {"HOUSE", 'C', 5}, {"FLAT", 'C', 5}};
}

// All values follow from n, so a record that was found can be told from its neighbours. The phone
// has six digits and is right-aligned in eight bytes by OpenDirectory: record 19999 stores two
// spaces and then 219999, which is why a query for it begins with the spaces.
std::vector<std::string> Subscriber(int n) {
  return {std::to_string(200000 + n), "Petrov" + std::to_string(n) + " P.P.", "Lenina",
          std::to_string(n % 40), std::to_string(n % 11)};
}

// An empty text puts no condition on its field, and fields past the end of the list have none
// either: {"", "Nobody"} asks about the second field alone.
std::vector<TString> Query(const std::vector<std::string>& texts) {
  std::vector<TString> query;
  for (const std::string& text : texts) query.emplace_back(text.c_str());
  return query;
}

class TStreamDbfSearchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.Ok()); }
  // Writes writer's table and opens it for reading.
  void OpenTable(const DbfWriter& writer) {
    const std::string path = dir_.Path("t.dbf");
    ASSERT_TRUE(writer.WriteTo(path));
    ASSERT_FALSE(table_.Open(path.c_str(), false));
  }
  void OpenBytes(const std::vector<std::uint8_t>& bytes) {
    const std::string path = dir_.Path("t.dbf");
    ASSERT_TRUE(TestFolder::WriteBytes(path, bytes));
    ASSERT_FALSE(table_.Open(path.c_str(), false));
  }
  // A table of count subscribers; records listed in marked hold "Marked" as
  // their street and those in deleted are flagged as deleted.
  void OpenDirectory(int count, const std::vector<int>& marked = {},
                     const std::vector<int>& deleted = {}) {
    DbfWriter writer(DirectoryFields());
    writer.RightAlign(0);
    for (int i = 0; i < count; ++i) {
      std::vector<std::string> values = Subscriber(i);
      if (std::find(marked.begin(), marked.end(), i) != marked.end()) values[2] = "Marked";
      writer.Add(values, std::find(deleted.begin(), deleted.end(), i) != deleted.end());
    }
    OpenTable(writer);
  }
  // The caller's loop: every hit from record 0 on, and the calls it took.
  std::vector<std::uint32_t> AllHits(const std::vector<TString>& query, int* calls = nullptr) {
    std::vector<std::uint32_t> hits;
    std::uint32_t record = 0;
    int made = 0;
    while (record < table_.RecordCount && made < 100000) {
      ++made;
      if (table_.Findvstrings(record, query)) {
        hits.push_back(record);
        ++record;
      }
    }
    if (calls != nullptr) *calls = made;
    return hits;
  }

  TestFolder dir_;
  TStreamDbf table_;
};

TEST_F(TStreamDbfSearchTest, EmptyQueryMakesTheFirstRecordTestedAHit) {
  OpenDirectory(40);
  const std::vector<TString> query(5);
  for (std::uint32_t start : {0u, 7u, 39u}) {
    SCOPED_TRACE(start);
    std::uint32_t record = start;
    EXPECT_TRUE(table_.Findvstrings(record, query));
    EXPECT_EQ(record, start);
  }
}

TEST_F(TStreamDbfSearchTest, StartAtOrBeyondRecordCountFindsNothingAndReadsNothing) {
  OpenDirectory(20);
  const std::vector<TString> query(5);
  for (std::uint32_t start : {20u, 21u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(start);
    std::uint32_t record = start;
    EXPECT_FALSE(table_.Findvstrings(record, query));
    EXPECT_EQ(record, start);
  }
}

TEST_F(TStreamDbfSearchTest, TwentyRecordsWithoutAHitTakeOneCall) {
  OpenDirectory(20);
  std::uint32_t record = 0;
  EXPECT_FALSE(table_.Findvstrings(record, Query({"", "Nobody"})));
  EXPECT_EQ(record, 20u);
  EXPECT_EQ(table_.CurrentRecord, 0u) << "CurrentRecord keeps the starting record";
  EXPECT_EQ(table_.SeekBy(0), table_.HeaderLength + 20u * table_.RecordLength)
      << "the stream stands behind the records read, and nothing after the last one is read";
}

TEST_F(TStreamDbfSearchTest, EachCallTestsAtMost1600Records) {
  OpenDirectory(5000);
  const std::vector<TString> query = Query({"", "Nobody"});
  std::uint32_t record = 0;
  for (std::uint32_t stop : {1600u, 3200u, 4800u, 5000u}) {
    SCOPED_TRACE(stop);
    EXPECT_FALSE(table_.Findvstrings(record, query));
    EXPECT_EQ(record, stop);
  }
  std::uint32_t from = 1234;
  EXPECT_FALSE(table_.Findvstrings(from, query));
  EXPECT_EQ(from, 1234u + 1600u);
}

TEST_F(TStreamDbfSearchTest, HitsAreFoundInOrderAndTheSearchGoesOnAfterEach) {
  const std::vector<int> marked = {0, 15, 16, 17, 1599, 1600, 3333, 4999};
  OpenDirectory(5000, marked, {16, 3333});
  int calls = 0;
  const std::vector<std::uint32_t> hits = AllHits(Query({"", "", "Marked"}), &calls);
  EXPECT_EQ(hits, std::vector<std::uint32_t>(marked.begin(), marked.end()))
      << "deleted records are found like any other";
  EXPECT_LE(calls, 8 + 5);

  // A hit is read with Go and ReadRecord.
  std::uint32_t record = 1;
  ASSERT_TRUE(table_.Findvstrings(record, Query({"", "", "Marked"})));
  ASSERT_EQ(record, 15u);
  table_.Go(record);
  std::vector<TString> row(5);
  table_.ReadRecord(row);
  EXPECT_STREQ(row[1].Data(), "Petrov15 P.P.");
  EXPECT_STREQ(row[2].Data(), "Marked");
}

TEST_F(TStreamDbfSearchTest, NoHitBeyondRecordCountInAPartlyFilledLastBlock) {
  // 21 records counted, so the second block holds 5; the file goes on with
  // records that would match, which the block read brings into the buffer
  // behind them.
  DbfWriter writer(DirectoryFields());
  for (int i = 0; i < 32; ++i) {
    std::vector<std::string> values = Subscriber(i);
    if (i < 16 || i >= 21) values[2] = "Marked";
    writer.Add(values);
  }
  writer.SetRecordCount(21);
  OpenTable(writer);
  std::uint32_t record = 16;
  EXPECT_FALSE(table_.Findvstrings(record, Query({"", "", "Marked"})));
  EXPECT_EQ(record, 21u);
  record = 0;
  EXPECT_TRUE(table_.Findvstrings(record, Query({"", "", "Marked"})));
  EXPECT_EQ(record, 0u);
  EXPECT_EQ(AllHits(Query({"", "", "Marked"})).size(), 16u);
}

// A query is compared byte for byte with the start of the stored field, padding included. The
// numbers behind the records are the ones listed as hits.
TEST_F(TStreamDbfSearchTest, PrefixRules) {
  DbfWriter writer({{"PHONE", 'C', 8}, {"FIO", 'C', 12}, {"WIDE", 'C', 10}, {"NARROW", 'C', 6}});
  writer.RightAlign(0);
  // The phone is stored as " 5551234" because the field is right-aligned; the query has to bring
  // that space itself. The spaces in front of the third value are part of the value.
  writer.Add({"5551234", "IVANOV I.I.", "  12345678", "123456"});  // 0
  writer.Add({"1234", "IVANOVA A.", "  123456", "  1234"});        // 1
  writer.Add({"12345678", "ivanov", "12345678", "12"});            // 2
  writer.Add({"", "ABCDEFGHIJKL", "", ""});                        // 3
  OpenTable(writer);
  const struct {
    const char* what;
    std::vector<std::string> query;
    std::vector<std::uint32_t> hits;
  } cases[] = {
      {"prefix", {"", "IVANOV"}, {0, 1}},
      {"query ending in a space", {"", "IVANOV "}, {0}},
      {"lower case is not upper case", {"", "ivanov"}, {2}},
      {"whole field", {"", "ABCDEFGHIJKL"}, {3}},
      {"one byte longer than the field", {"", "ABCDEFGHIJKLM"}, {}},
      {"phone padded to the width", {" 5551234"}, {0}},
      {"padded phone of four digits", {"    1234"}, {1}},
      {"spaces take part where the query reaches", {"        "}, {3}},
      {"8 bytes on a wider field", {"", "", "  123456"}, {0, 1}},
      {"8 bytes on a narrower field", {"", "", "", "  1234  "}, {}},
      {"several fields together", {"12", "iv", "1234"}, {2}},
      {"all of them must match", {"    1234", "IVANOV I"}, {}},
      {"every field is empty", {"", "", "", ""}, {0, 1, 2, 3}},
      {"no query strings at all", {}, {0, 1, 2, 3}},
      {"more query strings than fields", {"", "IVANOV", "", "", "zzz", "yyy"}, {0, 1}},
  };
  // Two cases show the edges well. "IVANOV " with its space skips "IVANOVA A." and keeps "IVANOV
  // I.I.". "  1234  " has 8 bytes for a field of 6, so it fails even though record 1 stores its
  // first six.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AllHits(Query(c.query)), c.hits);
  }
}

TEST_F(TStreamDbfSearchTest, OtherFieldTypesAreComparedOnTheirRawBytes) {
  DbfWriter writer({{"NUM", 'N', 4}, {"NAME", 'C', 5}, {"DATE", 'D', 8}});
  writer.RightAlign(0);
  writer.Add({"7", "Ann", "20240101"});
  writer.Add({"17", "Bob", "20231231"});
  OpenTable(writer);
  // Three spaces and 7 fill the numeric field of width 4. The next query, two spaces and 1, is a
  // prefix of "  17" and not of "   7": digits are compared as text, not as numbers.
  EXPECT_EQ(AllHits(Query({"   7"})), (std::vector<std::uint32_t>{0}));
  EXPECT_EQ(AllHits(Query({"  1"})), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(AllHits(Query({"", "", "2023"})), (std::vector<std::uint32_t>{1}));
}

// The query string has no field to belong to and is ignored, so nothing can rule a record out.
TEST_F(TStreamDbfSearchTest, TableWithoutFieldsMakesEveryRecordAHit) {
  DbfWriter writer({});
  for (int i = 0; i < 3; ++i) writer.Add({});
  OpenTable(writer);
  EXPECT_EQ(AllHits(Query({"anything"})), (std::vector<std::uint32_t>{0, 1, 2}));
}

// The file holds fewer records than the header counts: only records whose
// bytes all arrived are tested, and the call that meets the end of the file
// returns false with record at RecordCount, so the caller's loop ends.
TEST_F(TStreamDbfSearchTest, ACutFileEndsTheSearchAtOnce) {
  const struct {
    const char* what;
    std::uint32_t count;  // RecordCount in the header
    int present;          // whole records in the file
    int partBytes;        // bytes of the next record present as well
  } cases[] = {
      {"cut after 37 of 100", 100, 37, 0},
      {"cut inside record 37", 100, 37, 40},
      {"cut at a block boundary", 100, 32, 0},
      {"count 4294967295", 0xFFFFFFFFu, 37, 0},
      {"count 4294967295, cut inside a record", 0xFFFFFFFFu, 20, 78},
      {"no records at all", 5000, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DbfWriter writer(DirectoryFields());
    for (int i = 0; i <= c.present; ++i) {
      std::vector<std::string> values = Subscriber(i);
      values[2] = "Marked";  // every record, the cut one included, matches
      writer.Add(values);
    }
    writer.SetRecordCount(c.count);
    writer.SetEndByte(false);
    std::vector<std::uint8_t> bytes = writer.Bytes();
    bytes.resize(bytes.size() - 79 + c.partBytes);
    OpenBytes(bytes);

    std::uint32_t record = 0;
    EXPECT_FALSE(table_.Findvstrings(record, Query({"", "Nobody"})));
    EXPECT_EQ(record, c.count) << "one call reaches the end of the file";

    int calls = 0;
    const std::vector<std::uint32_t> hits = AllHits(Query({"", "", "Marked"}), &calls);
    ASSERT_EQ(hits.size(), static_cast<std::size_t>(c.present));
    for (int i = 0; i < c.present; ++i) EXPECT_EQ(hits[i], static_cast<std::uint32_t>(i));
    EXPECT_EQ(calls, c.present + 1);
    // A count, on the calling thread and on workers, ends there too.
    for (std::uint32_t threads : {1u, 3u}) {
      SCOPED_TRACE(testing::Message() << threads << " threads");
      table_.SetSearchThreads(threads);
      table_.LimitRecordsPerRead(threads == 1 ? 0 : 8);
      std::uint32_t counted = 0;
      record = 0;
      for (calls = 0; record < table_.RecordCount && calls < 1000; ++calls) {
        counted += table_.Countvstrings(record, Query({"", "", "Marked"}));
      }
      EXPECT_EQ(counted, static_cast<std::uint32_t>(c.present));
      EXPECT_EQ(record, c.count);
    }
    table_.Close();
  }
}

TEST_F(TStreamDbfSearchTest, ASearchFromTheMiddleOfACutFileEndsToo) {
  DbfWriter writer(DirectoryFields());
  for (int i = 0; i < 50; ++i) writer.Add(Subscriber(i));
  writer.SetRecordCount(10000);
  OpenTable(writer);
  for (std::uint32_t start : {0u, 45u, 50u, 51u, 9000u}) {
    SCOPED_TRACE(start);
    std::uint32_t record = start;
    EXPECT_FALSE(table_.Findvstrings(record, Query({"", "Nobody"})));
    EXPECT_EQ(record, 10000u);
  }
}

// MatchRecord takes spans: query tables shorter than the field list leave
// the remaining fields matched, and nothing beyond the tables is read.
TEST_F(TStreamDbfSearchTest, MatchRecordReadsOnlyTheQueryItIsGiven) {
  DbfWriter writer({{"A", 'C', 3}, {"B", 'N', 4}, {"C", 'C', 2}});
  writer.RightAlign(1);
  OpenTable(writer);
  const std::string image = "abc  42xy";  // the fields after the deletion flag
  const struct {
    const char* what;
    std::vector<std::string> query;
    bool match;
  } cases[] = {
      {"no tables", {}, true},
      {"one entry", {"ab"}, true},
      {"one entry, wrong", {"b"}, false},
      {"two entries", {"abc", "  4"}, true},
      {"two entries, second wrong", {"abc", " 4"}, false},
      {"three", {"", "", "xy"}, true},
      {"three, too long", {"", "", "xyz"}, false},
      {"four, the last ignored", {"a", "  42", "x", "zzzz"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Exact-size heap tables, so that a read past them is caught.
    std::vector<std::uint32_t> lengths;
    std::vector<const char*> data;
    for (const std::string& text : c.query) {
      lengths.push_back(static_cast<std::uint32_t>(text.size()));
      data.push_back(text.c_str());
    }
    // The deletion flag, then the fields: MatchRecord is given the fields.
    std::vector<char> flagged(1 + image.size(), ' ');
    std::copy(image.begin(), image.end(), flagged.begin() + 1);
    const char* record = flagged.data() + 1;
    EXPECT_EQ(table_.MatchRecord(record, lengths, data), c.match);
    // Tables of unequal sizes: only entries present in both are used.
    if (!lengths.empty()) {
      std::vector<const char*> shorter(data.begin(), data.end() - 1);
      std::vector<std::uint32_t> trimmed(lengths.begin(), lengths.end() - 1);
      EXPECT_EQ(table_.MatchRecord(record, lengths, shorter),
                table_.MatchRecord(record, trimmed, shorter));
    }
  }
}

// The search against a plain filter over the same records, on a generated
// table and random queries.
TEST_F(TStreamDbfSearchTest, AgreesWithAPlainFilter) {
  const std::vector<DbfFieldSpec> fields = {
      {"PHONE", 'C', 8}, {"FIO", 'C', 12}, {"STREET", 'C', 6}, {"N", 'N', 3}, {"FLAT", 'C', 2}};
  std::mt19937 random(20240607);
  const std::string alphabet = "AB ab";
  const auto text = [&](std::size_t most) {
    std::string s(random() % (most + 1), ' ');
    for (char& ch : s) ch = alphabet[random() % alphabet.size()];
    return s;
  };
  DbfWriter writer(fields);
  writer.RightAlign(0);
  writer.RightAlign(3);
  std::vector<std::vector<std::uint8_t>> images;
  const int count = 3000;
  for (int i = 0; i < count; ++i) {
    std::vector<std::string> values;
    for (const DbfFieldSpec& field : fields) values.push_back(text(field.width));
    const bool deleted = random() % 10 == 0;
    writer.Add(values, deleted);
    std::vector<std::uint8_t> image;
    writer.AppendRecordBytes(image, values, deleted);
    images.push_back(image);
  }
  OpenTable(writer);

  std::size_t totalHits = 0;
  for (int q = 0; q < 200; ++q) {
    std::vector<std::string> query;
    const std::size_t strings = random() % 7;  // fewer, as many or more than fields
    for (std::size_t f = 0; f < strings; ++f) {
      if (f >= fields.size()) {
        query.push_back(text(3));  // beyond the fields: ignored
      } else if (random() % 3 != 0) {
        query.emplace_back();
      } else if (random() % 4 == 0) {
        query.push_back(text(fields[f].width + 1));
      } else {
        // A prefix of the field in a random record, maybe one byte too long.
        const std::vector<std::uint8_t>& image = images[random() % images.size()];
        std::size_t offset = 1;
        for (std::size_t g = 0; g < f; ++g) offset += fields[g].width;
        const std::size_t length = 1 + random() % (fields[f].width + 1);
        const auto start = image.begin() + static_cast<std::ptrdiff_t>(offset);
        query.emplace_back(
            start, start + static_cast<std::ptrdiff_t>(std::min<std::size_t>(length, fields[f].width)));
        if (length > fields[f].width) query.back().push_back('A');
      }
    }

    std::vector<std::uint32_t> expected;
    for (int i = 0; i < count; ++i) {
      bool all = true;
      std::size_t offset = 1;
      for (std::size_t f = 0; f < fields.size(); ++f) {
        const auto start = images[i].begin() + static_cast<std::ptrdiff_t>(offset);
        const std::string stored(start, start + fields[f].width);
        if (f < query.size() && !query[f].empty() &&
            (query[f].size() > stored.size() || stored.compare(0, query[f].size(), query[f]) != 0))
          all = false;
        offset += fields[f].width;
      }
      if (all) expected.push_back(static_cast<std::uint32_t>(i));
    }

    const std::string shown = [&] {
      std::string s;
      for (const std::string& part : query) s += "[" + part + "]";
      return s;
    }();
    SCOPED_TRACE(shown);
    // The calling thread alone, and worker threads over blocks of 61 records.
    for (std::uint32_t threads : {1u, 2u, 3u, 8u}) {
      SCOPED_TRACE(testing::Message() << threads << " threads");
      table_.SetSearchThreads(threads);
      table_.LimitRecordsPerRead(threads == 1 ? 0 : 61);
      const std::vector<std::uint32_t> hits = AllHits(Query(query));
      ASSERT_EQ(hits, expected);
      totalHits += hits.size();
    }

    std::vector<std::uint32_t> lengths;
    std::vector<const char*> data;
    for (const std::string& part : query) {
      lengths.push_back(static_cast<std::uint32_t>(part.size()));
      data.push_back(part.data());
    }
    std::vector<std::uint32_t> matched;
    for (int i = 0; i < count; ++i) {
      if (table_.MatchRecord(reinterpret_cast<const char*>(images[i].data()) + 1, lengths, data))
        matched.push_back(static_cast<std::uint32_t>(i));
    }
    ASSERT_EQ(matched, expected);
  }
  EXPECT_GT(totalHits, 0u);
}

// A file system whose reads of the byte at one offset fail, however they are
// asked for: at the file's position or at an offset.
class FailingAt : public TFileSystemWrapper {
 public:
  explicit FailingAt(std::uint64_t offset) : offset_(offset) {}
  std::int64_t Read(Handle handle, void* buffer, std::uint32_t count, std::uint32_t& error) override {
    std::uint32_t ignored = 0;
    // Seeking by 0 from the current position tells where the coming read starts without moving it.
    // If the position cannot be had, the read is passed on unchanged.
    const std::int64_t position = Target().Seek(handle, 0, 1, ignored);
    if (position >= 0 && Covers(static_cast<std::uint64_t>(position), count)) {
      error = ErrorOf(kIoFailure);
      return -1;
    }
    return TFileSystemWrapper::Read(handle, buffer, count, error);
  }
  std::int64_t ReadAt(Handle handle, void* buffer, std::uint32_t count, std::uint64_t offset,
                      std::uint32_t& error) override {
    if (Covers(offset, count)) {
      error = ErrorOf(kIoFailure);
      return -1;
    }
    return TFileSystemWrapper::ReadAt(handle, buffer, count, offset, error);
  }

 private:
  bool Covers(std::uint64_t at, std::uint32_t count) const {
    // The first test keeps the unsigned subtraction from wrapping. With offset_ 100, a read of 4
    // bytes at 96 ends at 99 and passes, while one of 5 bytes covers the offset and fails.
    return at <= offset_ && offset_ - at < count;
  }
  std::uint64_t offset_;
};

// A read that the system fails ends the search as the end of the file does,
// whichever thread made it: the hits before the failed read are found, none
// after it, and the call that meets it returns false with record at
// RecordCount, so that the caller's loop ends.
TEST_F(TStreamDbfSearchTest, AFailedReadEndsTheSearch) {
  std::vector<int> marked;
  for (int i = 0; i < 3000; i += 10) marked.push_back(i);
  OpenDirectory(3000, marked);
  // Blocks of 16 records: record 1000 lies in the one of 992 to 1007.
  table_.LimitRecordsPerRead(16);
  FailingAt failing(table_.HeaderLength + 1000ull * table_.RecordLength + 5);
  TFileSystemOverride use(failing);
  std::vector<std::uint32_t> expected;
  for (std::uint32_t i = 0; i < 992; i += 10) expected.push_back(i);
  for (std::uint32_t threads : {1u, 3u, 8u}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    table_.SetSearchThreads(threads);
    std::vector<std::uint32_t> hits;
    std::uint32_t record = 0;
    std::uint32_t lastStart = 0;
    for (int calls = 0; record < table_.RecordCount && calls < 10000; ++calls) {
      lastStart = record;
      if (table_.Findvstrings(record, Query({"", "", "Marked"}))) hits.push_back(record++);
    }
    EXPECT_EQ(hits, expected);
    EXPECT_EQ(record, table_.RecordCount);
    EXPECT_EQ(lastStart, 991u) << "the call after the last hit meets the failed read";
  }
}

// Searches by worker threads while another process reads the same file over
// and over: each lists what the calling thread alone lists.
TEST_F(TStreamDbfSearchTest, ThreadedSearchesWhileAnotherProcessReadsTheFile) {
#ifdef _WIN32
  GTEST_SKIP() << "an open table is held for exclusive use: no other process reads it";
#else
  std::vector<int> marked;
  for (int i = 3; i < 20000; i += 7) marked.push_back(i);
  OpenDirectory(20000, marked);
  table_.LimitRecordsPerRead(500);
  const std::vector<std::vector<TString>> queries = {Query({"", "Petrov1"}), Query({"", "Nobody"}),
                                                     Query({}), Query({"", "", "Marked", "1"}),
                                                     Query({"  219999"})};
  std::vector<std::vector<std::uint32_t>> expected;
  table_.SetSearchThreads(1);
  for (const std::vector<TString>& query : queries) expected.push_back(AllHits(query));

  std::atomic<bool> reading{true};
  ChildResult reader;
  std::thread watcher([&] {
    reader = RunChild("/bin/sh",
                      {"-c", "i=0; while [ $i -lt 300 ]; do cat \"$0\" >/dev/null; i=$((i+1)); done",
                       dir_.Path("t.dbf")},
                      ChildOptions{});
    reading = false;
  });
  int rounds = 0;
  for (; rounds < 3 || (reading && rounds < 2000); ++rounds) {
    const std::uint32_t threads = rounds % 3 == 0 ? 2 : (rounds % 3 == 1 ? 3 : 8);
    table_.SetSearchThreads(threads);
    for (std::size_t q = 0; q < queries.size(); ++q) {
      SCOPED_TRACE(testing::Message()
                   << "round " << rounds << ", query " << q << ", " << threads << " threads");
      ASSERT_EQ(AllHits(queries[q]), expected[q]);
    }
  }
  watcher.join();
  EXPECT_EQ(reader.status, 0) << reader.err;
#endif
}

// A table of a town's size is searched by the calling thread alone, as on
// one thread: the search makes no thread, and finds what it finds there.
TEST_F(TStreamDbfSearchTest, ASmallTableIsSearchedWithoutAThread) {
  if (const char* set = std::getenv("ZORGUL_THREADS"); set != nullptr && *set != '\0') {
    GTEST_SKIP() << "ZORGUL_THREADS sets the threads";
  }
  std::vector<int> marked;
  for (int i = 5; i < 20000; i += 97) marked.push_back(i);
  OpenDirectory(20000, marked);
  const std::vector<TString> query = Query({"", "", "Marked"});
  table_.SetSearchThreads(1);
  const std::vector<std::uint32_t> alone = AllHits(query);
  table_.SetSearchThreads(0);
  const std::uint32_t before = WorkerPool::Shared().Threads();
  EXPECT_EQ(AllHits(query), alone);
  EXPECT_EQ(AllHits(Query({"", "Nobody"})), std::vector<std::uint32_t>{});
  EXPECT_EQ(WorkerPool::Shared().Threads(), before);
}

}  // namespace
