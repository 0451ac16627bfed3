#include "directory/SearchCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "directory/TRowTable.h"
#include "stream/DbfWriter.h"
#include "stream/FileSystem.h"
#include "testing/TestFolder.h"

namespace {

using Record = std::array<std::string, TSubscriber::kFieldCount>;

struct Entry {
  Record fields;
  bool deleted = false;
};

// The directory's layout: five character fields, the phone right-aligned.
constexpr std::array<std::uint8_t, TSubscriber::kFieldCount> kWidths = {8, 30, 30, 5, 5};

DbfWriter DirectoryWriter() {
  DbfWriter writer({{"PHONE", 'C', kWidths[0]},
                    {"NAME", 'C', kWidths[1]},
                    {"STREET", 'C', kWidths[2]},
                    {"HOUSE", 'C', kWidths[3]},
                    {"FLAT", 'C', kWidths[4]}});
  writer.RightAlign(0);
  return writer;
}

DbfWriter DirectoryWriterOf(const std::vector<Entry>& entries) {
  DbfWriter writer = DirectoryWriter();
  for (const Entry& entry : entries)
    writer.Add({entry.fields.begin(), entry.fields.end()}, entry.deleted);
  return writer;
}

// Windows-1251 texts.
const std::string kIvan = "\xC8\xE2\xE0\xED";                 // Иван
const std::string kIvanov = kIvan + "\xEE\xE2";               // Иванов
const std::string kIVANOV = "\xC8\xC2\xC0\xCD\xCE\xC2";       // ИВАНОВ
const std::string kIvanLowerCase = "\xE8\xE2\xE0\xED";        // иван
const std::string kPetrov = "\xCF\xE5\xF2\xF0\xEE\xE2";       // Петров
const std::string kSidorov = "\xD1\xE8\xE4\xEE\xF0\xEE\xE2";  // Сидоров
const std::string kLenina = "\xCB\xE5\xED\xE8\xED\xE0";       // Ленина
const std::string kMira = "\xCC\xE8\xF0\xE0";                 // Мира

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The bytes a field holds in the file, as the writer lays them out.
std::string FieldImage(const std::string& value, std::uint32_t field) {
  const std::string cut = value.substr(0, kWidths[field]);
  const std::string pad(kWidths[field] - cut.size(), ' ');
  return field == 0 ? pad + cut : cut + pad;
}

// The row the search should list for an entry: each field without its spaces.
Record ExpectedRow(const Entry& entry) {
  Record row;
  for (std::uint32_t f = 0; f < row.size(); ++f) row[f] = Trimmed(FieldImage(entry.fields[f], f));
  return row;
}

// The model of the search: a plain filter over the same records, with the
// phone input brought to 8 bytes the simple way.
std::vector<Record> ModelSearch(const std::vector<Entry>& entries, Record inputs, std::size_t max_rows) {
  if (!inputs[0].empty() && inputs[0].size() < 8)
    inputs[0] = std::string(8 - inputs[0].size(), ' ') + inputs[0];
  std::vector<Record> rows;
  for (const Entry& entry : entries) {
    bool match = true;
    for (std::uint32_t f = 0; f < inputs.size(); ++f) {
      const std::string image = FieldImage(entry.fields[f], f);
      if (!inputs[f].empty() &&
          (inputs[f].size() > image.size() || image.compare(0, inputs[f].size(), inputs[f]) != 0)) {
        match = false;
      }
    }
    if (match) rows.push_back(ExpectedRow(entry));
    if (max_rows != 0 && rows.size() == max_rows) break;
  }
  return rows;
}

class RecordingProgress : public TProgressSink {
 public:
  void SetPosition(std::uint32_t percent) override { positions.push_back(percent); }
  std::vector<std::uint32_t> positions;
};

std::vector<Record> Contents(const TRowStore& rows) {
  std::vector<Record> out(rows.RowCount());
  for (std::uint32_t r = 0; r < out.size(); ++r) {
    for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) out[r][c] = rows.CellText(r, c).Data();
  }
  return out;
}

class SearchCommandTest : public testing::Test {
 protected:
  // Writes entries as the directory table and opens it.
  void OpenEntries(const std::vector<Entry>& entries) {
    DbfWriter writer = DirectoryWriter();
    for (const Entry& entry : entries) {
      writer.Add({entry.fields.begin(), entry.fields.end()}, entry.deleted);
    }
    OpenWriter(writer);
  }
  // Writes the table as the writer holds it and opens it.
  void OpenWriter(const DbfWriter& writer) {
    ASSERT_TRUE(dir_.Ok());
    const std::string path = dir_.Path("phone" + std::to_string(++tables_) + ".dbf");
    ASSERT_TRUE(writer.WriteTo(path));
    ASSERT_FALSE(table_.Open(TString(path.c_str()), false));
  }

  // Runs the search as the window does, the table followed first
  // (FollowDirectoryTable): no rows, with refusal_ saying why, when it is
  // refused.
  std::vector<Record> SearchFollowing(const Record& inputs) {
    const std::optional<TDirectoryRefusal> refused = FollowDirectoryTable(table_);
    refusal_ = refused ? refused->Text() : TString();
    if (refused) return {};
    return Search(inputs);
  }

  // Runs the search on the table as it is open: the inputs as typed, the phone
  // aligned, the rows and progress recorded.
  std::vector<Record> Search(const Record& inputs, std::uint32_t max_rows = kMaxResultRows) {
    TSubscriber query;
    for (std::uint32_t f = 0; f < inputs.size(); ++f) query.Value(f).Assign(inputs[f].c_str());
    AlignQuery(query);
    progress_.positions.clear();
    added_ = RunSearch(table_, query, rows_, progress_, max_rows);
    return Contents(rows_);
  }

  std::vector<Record> RowsOf(const std::vector<Entry>& entries, const std::vector<std::size_t>& indexes) {
    std::vector<Record> out;
    for (std::size_t i : indexes) out.push_back(ExpectedRow(entries[i]));
    return out;
  }

  TestFolder dir_;
  int tables_ = 0;
  TStreamDbf table_;
  TString refusal_;
  TRowTable rows_;
  RecordingProgress progress_;
  std::uint32_t added_ = 0;
};

const std::vector<Entry>& People() {
  static const std::vector<Entry> kPeople = {
      {{"123", kIvanov + " \xC8.\xC8.", kLenina, "1", "10"}},
      {{"12345678", kIvanov + "\xE0 \xC0.\xC0.", kLenina, "2", "5"}},
      {{"1234", kIVANOV + " \xCF.\xCF.", kMira, "3", "7"}},
      {{"123", kPetrov, kMira, "10", "1"}},
      {{"5123", kIvan, kLenina, "1", "1"}},
      {{"777", kSidorov, kMira, "5", "5"}, true},
      {{"42", " " + kPetrov, kMira, "2", "3"}},
  };
  return kPeople;
}

}  // namespace

TEST(AlignQueryTest, FillsAPhoneOfOneToSevenBytesOnTheLeft) {
  struct Case {
    const char* typed;
    const char* query;
  };
  const Case cases[] = {
      {"", ""},
      {"1", "       1"},
      {"123", "     123"},
      {" 12", "      12"},  // a typed space counts as one of the bytes
      {"12 ", "     12 "},
      {"1234567", " 1234567"},
      {"12345678", "12345678"},
      {"123456789", "123456789"},
      {"\xC0\xC1", "      \xC0\xC1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TSubscriber query;
    query.Phone.Assign(c.typed);
    AlignQuery(query);
    EXPECT_STREQ(query.Phone.Data(), c.query);
  }
}

// A table whose phone field is of another width gets the phone aligned to
// its own width; a table without a phone field leaves it as typed.
TEST(AlignQueryTest, BringsThePhoneToTheTablesOwnWidth) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  struct Case {
    std::vector<DbfFieldSpec> fields;
    const char* typed;
    const char* query;
  };
  const Case cases[] = {
      {{{"PHONE", 'C', 7}, {"NAME", 'C', 30}}, "2289", "   2289"},
      {{{"PHONE", 'C', 10}}, "2289355", "   2289355"},
      {{{"PHONE", 'C', 8}}, "123", "     123"},
      {{{"PHONE", 'C', 4}}, "12345", "12345"},
      {{}, "123", "123"},
  };
  int tables = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    DbfWriter writer(c.fields);
    const std::string path = folder.Path("t" + std::to_string(++tables) + ".dbf");
    ASSERT_TRUE(writer.WriteTo(path));
    TStreamDbf table;
    ASSERT_FALSE(table.Open(TString(path.c_str()), false));
    TSubscriber query;
    query.Phone.Assign(c.typed);
    query.Surname.Assign("12");
    AlignQuery(query, table);
    EXPECT_STREQ(query.Phone.Data(), c.query);
    EXPECT_STREQ(query.Surname.Data(), "12");
  }
}

TEST(AlignQueryTest, LeavesTheOtherFieldsAsTyped) {
  // Short texts, with spaces at either end, that would be filled if they were
  // phones.
  const char* typed[] = {"1", " 12", "Ab ", "7", ""};
  static_assert(std::size(typed) == TSubscriber::kFieldCount);
  TSubscriber query;
  for (std::uint32_t f = 0; f < TSubscriber::kFieldCount; ++f) query.Value(f).Assign(typed[f]);
  AlignQuery(query);
  EXPECT_STREQ(query.Phone.Data(), "       1");
  for (std::uint32_t f = 1; f < TSubscriber::kFieldCount; ++f) {
    SCOPED_TRACE(f);
    EXPECT_STREQ(query.Value(f).Data(), typed[f]);
  }
}

TEST(ProgressPercentTest, GivesTheWholePercentageBeforeTheRecord) {
  struct Case {
    std::uint32_t record;
    std::uint32_t count;
    std::uint32_t percent;
  };
  const Case cases[] = {
      {0, 1, 0},
      {0, 100, 0},
      {1, 3, 33},
      {2, 3, 66},
      {99, 100, 99},
      {1600, 5000, 32},
      {42949672, 50000000, 85},
      {42949673, 50000000, 85},  // record × 100 no longer fits 32 bits
      {49999999, 50000000, 99},
      {4294967294u, 4294967295u, 99},
      {5, 5, 100},
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.record) + " of " + std::to_string(c.count));
    EXPECT_EQ(ProgressPercent(c.record, c.count), c.percent);
  }
}

TEST_F(SearchCommandTest, DirectoryMisfitTakesAtMostFiveCharacterFieldsAndSaysWhichDoesNot) {
  const std::string misfit =
      "does not fit the directory's five character fields (phone, name, street, house, flat): ";
  struct Case {
    const char* name;
    std::vector<DbfFieldSpec> fields;
    std::string reason;  // empty: it fits
  };
  const Case cases[] = {
      {"the directory's five",
       {{"A", 'C', 8}, {"B", 'C', 30}, {"C", 'C', 30}, {"D", 'C', 5}, {"E", 'C', 5}},
       ""},
      {"three character fields", {{"A", 'C', 8}, {"B", 'C', 30}, {"C", 'C', 30}}, ""},
      {"six fields",
       {{"A", 'C', 8}, {"B", 'C', 30}, {"C", 'C', 30}, {"D", 'C', 5}, {"E", 'C', 5}, {"F", 'C', 1}},
       misfit + "it has 6 fields"},
      {"a numeric field",
       {{"A", 'C', 8}, {"B", 'C', 30}, {"C", 'C', 30}, {"D", 'N', 5}, {"E", 'C', 5}},
       misfit + "field 4 (D) is of type 'N', not a character field"},
      {"a date field first",
       {{"A", 'D', 8}},
       misfit + "field 1 (A) is of type 'D', not a character field"},
      // A damaged file's bytes never reach a terminal raw.
      {"a control name and type",
       {{"A", 'C', 8}, {"\x1B[2J\xC8", '\x07', 5}},
       misfit + "field 2 (\\x1B[2J\\xC8) is of type '\\x07', not a character field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DbfWriter writer(c.fields);
    writer.Add({"1"});
    OpenWriter(writer);
    const std::optional<TDirectoryMisfit> misfit = DirectoryMisfit(table_);
    EXPECT_EQ(!misfit, c.reason.empty());
    EXPECT_EQ(misfit ? std::string(misfit->Text().Data()) : std::string(), c.reason);
  }
}

// The directory's table as the window and the lookup open it: the table
// reader's refusal or the directory's rule, and a closed stream either way.
TEST_F(SearchCommandTest, OpenDirectoryTableGivesTheReasonOfARefusal) {
  const std::string path = dir_.Path("t.dbf");
  struct Case {
    const char* name;
    std::vector<DbfFieldSpec> fields;  // none: no file
    const char* reason;                // the start of it; empty: it opens
  };
  const Case cases[] = {
      {"no file", {}, "cannot be opened: "},
      {"a table that fits", {{"A", 'C', 8}}, ""},
      {"a table that does not fit", {{"A", 'N', 8}}, "does not fit the directory's"},
      {"a damaged table",
       {{"A", 'C', 8}, {"B", 'C', 4, 3}},
       "is damaged: field 2 (B) must start at byte 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (void)std::remove(path.c_str());  // absent before the first case
    if (!c.fields.empty()) {
      ASSERT_TRUE(DbfWriter(c.fields).WriteTo(path));
    }
    TStreamDbf opened;
    const std::optional<TDirectoryRefusal> refusal = OpenDirectoryTable(opened, TString(path.c_str()));
    EXPECT_EQ(refusal.has_value(), *c.reason != '\0');
    EXPECT_EQ(opened.IsOpen(), !refusal);
    const std::string reason = refusal ? refusal->Text().Data() : "";
    EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
  }
}

TEST_F(SearchCommandTest, FindsTheRecordsWhoseFieldsBeginWithTheInputs) {
  const std::vector<Entry>& people = People();
  OpenEntries(people);
  struct Case {
    const char* name;
    Record inputs;
    std::vector<std::size_t> found;
  };
  const Case cases[] = {
      {"all inputs empty", {}, {0, 1, 2, 3, 4, 5, 6}},
      {"a three-digit phone finds only the whole field", {"123"}, {0, 3}},
      {"a four-digit phone", {"1234"}, {2}},
      {"an 8-byte phone as typed", {"12345678"}, {1}},
      {"a 9-byte phone matches nothing", {"123456789"}, {}},
      {"a phone with a leading space", {" 123"}, {0, 3}},
      {"a phone with a trailing space", {"123 "}, {}},
      {"a Cyrillic surname prefix", {"", kIvan}, {0, 1, 4}},
      {"another case does not match", {"", kIvanLowerCase}, {}},
      {"a trailing space must match a space", {"", kIvan + " "}, {4}},
      {"a longer surname and a space", {"", kIvanov + " "}, {0}},
      {"no leading space", {"", kPetrov}, {3}},
      {"a leading space counts", {"", " " + kPetrov.substr(0, 3)}, {6}},
      {"every input must match", {"", "", kMira, "1"}, {3}},
      {"a flat prefix", {"", "", "", "", "1"}, {0, 3, 4}},
      {"a deleted record is found", {"777"}, {5}},
      {"an input longer than its field", {"", std::string(31, 'x')}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Record> expected = RowsOf(people, c.found);
    EXPECT_EQ(Search(c.inputs), expected);
    EXPECT_EQ(added_, expected.size());
    EXPECT_EQ(Search(c.inputs), ModelSearch(people, c.inputs, kMaxResultRows));
  }
}

TEST_F(SearchCommandTest, ListsTheFieldsWithoutTheirSpaces) {
  OpenEntries({{{"42", "  Smith J.  ", " Oak", "1 ", ""}}});
  EXPECT_EQ(Search({}), (std::vector<Record>{{"42", "Smith J.", "Oak", "1", ""}}));
}

TEST_F(SearchCommandTest, StopsAfterTheFirst257Matches) {
  std::vector<Entry> entries;
  for (int i = 0; i < 1000; ++i) entries.push_back({{std::to_string(i), i % 3 == 0 ? "A" : "B"}});
  OpenEntries(entries);
  struct Case {
    const char* name;
    Record inputs;
    std::uint32_t max_rows;
    std::size_t count;
    std::size_t step;  // the records found are 0, step, 2 × step, ...
  };
  const Case cases[] = {
      {"all inputs empty", {}, kMaxResultRows, 257, 1},
      {"every third record", {"", "A"}, kMaxResultRows, 257, 3},
      {"no limit", {"", "A"}, 0, 334, 3},
      {"a limit of one", {"", "A"}, 1, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Record> found = Search(c.inputs, c.max_rows);
    ASSERT_EQ(found.size(), c.count);
    EXPECT_EQ(added_, c.count);
    for (std::size_t r = 0; r < found.size(); ++r) {
      ASSERT_EQ(found[r][0], std::to_string(r * c.step)) << "row " << r;
    }
    EXPECT_EQ(progress_.positions.back(), 0u);
  }
}

// Counts the reads at an offset, which the search's worker threads make.
class CountingReadsAt : public TFileSystemWrapper {
 public:
  std::int64_t ReadAt(Handle handle, void* buffer, std::uint32_t count, std::uint64_t offset,
                      std::uint32_t& error) override {
    ++reads;
    return TFileSystemWrapper::ReadAt(handle, buffer, count, offset, error);
  }
  std::atomic<int> reads{0};
};

// The 257th row ends the search at once: the worker threads read no further
// than a few blocks past it, and none after the search returns.
TEST_F(SearchCommandTest, The257thRowStopsTheThreads) {
  std::vector<Entry> entries(20000, Entry{{"1", "A"}});
  OpenEntries(entries);
  table_.SetSearchThreads(8);
  table_.LimitRecordsPerRead(16);  // 1,250 blocks; the 257th row lies in the 17th
  CountingReadsAt counting;
  TFileSystemOverride use(counting);
  EXPECT_EQ(Search({}).size(), 257u);
  const int reads = counting.reads;
  EXPECT_GT(reads, 0);
  // Each worker runs at most two blocks ahead of the rows taken.
  EXPECT_LE(reads, 17 + 2 * 8);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(counting.reads, reads) << "no thread reads on after the search";
}

TEST_F(SearchCommandTest, Exactly257MatchesAreAllListed) {
  for (int count : {256, 257, 258}) {
    SCOPED_TRACE(count);
    std::vector<Entry> entries(static_cast<std::size_t>(count), Entry{{"1", "A"}});
    OpenEntries(entries);
    EXPECT_EQ(Search({}).size(), std::min<std::size_t>(static_cast<std::size_t>(count), 257));
  }
}

TEST_F(SearchCommandTest, ASecondSearchClearsTheFirst) {
  const std::vector<Entry>& people = People();
  OpenEntries(people);
  EXPECT_EQ(Search({"", kIvan}).size(), 3u);
  EXPECT_EQ(Search({"", kIvanLowerCase}).size(), 0u);
  EXPECT_EQ(Search({"", kIvan}).size(), 3u);
  EXPECT_EQ(Search({"", kPetrov}), RowsOf(people, {3}));
}

// Another program may change the table's file while it is open: locks are
// advisory, and mv, cp and truncate take none. The window's search follows
// the table first (FollowDirectoryTable) and so lists what the file holds
// when it starts, as a plain filter over the file as it is then finds it:
// never what an earlier search left in memory, never the records of a file
// that is gone, never rows stitched from two layouts, and only the records
// that the file still holds whole; a file that no longer gives the
// directory's table is refused with its reason.
TEST_F(SearchCommandTest, EachSearchReadsWhatTheFileHoldsNow) {
  std::vector<Entry> entries;
  for (int i = 0; i < 200; ++i)
    entries.push_back({{std::to_string(100 + i), kPetrov, kLenina, "1", "2"}});
  const std::size_t header = 32 + 5 * 32 + 1;
  const std::size_t record = 79;
  const auto bytes_of = [](const std::vector<Entry>& table) { return DirectoryWriterOf(table).Bytes(); };
  const std::vector<std::uint8_t> original = bytes_of(entries);

  std::vector<Entry> edited = entries;
  edited[0].fields[1] = kIvanov;
  std::vector<Entry> longer = entries;
  for (int i = 0; i < 10; ++i) longer.push_back({{std::to_string(900 + i), kIvanov, kMira, "3", "4"}});
  std::vector<Entry> replacement;
  for (int i = 0; i < 24; ++i) replacement.push_back({{std::to_string(i), kIvanov, kMira, "7", "8"}});
  // Another layout: the name 20 wide, the street 24, as another town's table.
  DbfWriter other(
      {{"PHONE", 'C', 8}, {"NAME", 'C', 20}, {"STREET", 'C', 24}, {"HOUSE", 'C', 5}, {"FLAT", 'C', 5}});
  other.RightAlign(0);
  std::vector<Record> other_rows;
  for (int i = 0; i < 88; ++i) {
    const std::string name = kIvanov + " " + std::to_string(i);
    other.Add({std::to_string(i), name, kMira, std::to_string(i % 9), "1"});
    other_rows.push_back({std::to_string(i), name, kMira, std::to_string(i % 9), "1"});
  }
  DbfWriter numeric({{"PHONE", 'N', 8}});
  numeric.Add({"1"});

  enum How { kInPlace, kRenamed };
  struct Case {
    const char* what;
    How how;
    std::vector<std::uint8_t> bytes;
    std::vector<Record> rows;  // what the search lists
    const char* refused;       // the start of the reason of a refusal; null when none
  };
  std::vector<std::uint8_t> cut = original;
  cut.resize(header + 10 * record + 30);
  std::vector<Record> first10;
  for (int i = 0; i < 10; ++i) first10.push_back(ExpectedRow(entries[static_cast<std::size_t>(i)]));
  std::vector<Record> all_edited;
  for (const Entry& entry : edited) all_edited.push_back(ExpectedRow(entry));
  std::vector<Record> all_longer;
  for (const Entry& entry : longer) all_longer.push_back(ExpectedRow(entry));
  std::vector<Record> all_replacement;
  for (const Entry& entry : replacement) all_replacement.push_back(ExpectedRow(entry));
  const Case cases[] = {
      {"record 0 edited in place", kInPlace, bytes_of(edited), all_edited, nullptr},
      {"cut inside record 10", kInPlace, cut, first10, nullptr},
      {"10 records appended in place and the count raised", kInPlace, bytes_of(longer), all_longer,
       nullptr},
      {"replaced by a rename", kRenamed, bytes_of(replacement), all_replacement, nullptr},
      {"a table of another layout copied over it", kInPlace, other.Bytes(), other_rows, nullptr},
      {"a table of another layout renamed over it", kRenamed, other.Bytes(), other_rows, nullptr},
      {"emptied", kInPlace, {}, {}, "is damaged: "},
      {"a table that does not fit renamed over it", kRenamed, numeric.Bytes(), {}, "does not fit "},
  };
  for (const std::uint32_t threads : {1u, 4u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(threads) + " threads");
      OpenWriter(DirectoryWriterOf(entries));
      table_.SetSearchThreads(threads);
      table_.LimitRecordsPerRead(16);
      const std::string path = dir_.Path("phone" + std::to_string(tables_) + ".dbf");
      ASSERT_EQ(SearchFollowing({}).size(), entries.size());
      if (c.how == kRenamed) {
        const std::string beside = path + ".new";
        ASSERT_TRUE(TestFolder::WriteBytes(beside, c.bytes));
        std::error_code refused;
        std::filesystem::rename(TestFolder::Utf8Path(beside), TestFolder::Utf8Path(path), refused);
        // Windows keeps every rename off a file that is open for exclusive use.
        if (refused) GTEST_SKIP() << "the system keeps other programs off an open table";
      } else {
        std::fstream file(TestFolder::Utf8Path(path), std::ios::in | std::ios::out | std::ios::binary);
        if (!file) GTEST_SKIP() << "the system keeps other programs off an open table";
        file.write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        ASSERT_TRUE(file.good());
        file.close();
        std::filesystem::resize_file(TestFolder::Utf8Path(path), c.bytes.size());
      }
      table_.SetSearchThreads(threads);
      const std::vector<Record> found = SearchFollowing({});
      EXPECT_EQ(found, c.rows);
      if (c.refused == nullptr) {
        EXPECT_EQ(std::string(refusal_.Data()), "");
        // The search as a plain filter over what is there now.
        EXPECT_EQ(
            SearchFollowing({"", kIvanov}).size(),
            static_cast<std::size_t>(std::count_if(c.rows.begin(), c.rows.end(), [](const Record& row) {
              return row[1].rfind(kIvanov, 0) == 0;
            })));
      } else {
        EXPECT_EQ(std::string(refusal_.Data()).rfind(c.refused, 0), 0u) << refusal_.Data();
        EXPECT_FALSE(table_.IsOpen());
      }
      table_.Close();
    }
  }
}

TEST_F(SearchCommandTest, ATableWithoutRecordsGivesNoRowsAndTheBarAtZero) {
  OpenEntries(std::vector<Entry>{});
  TSubscriber earlier;
  earlier.Phone.Assign("old");
  rows_.AppendRow(earlier);
  EXPECT_TRUE(Search({}).empty());
  EXPECT_EQ(added_, 0u);
  EXPECT_EQ(progress_.positions, std::vector<std::uint32_t>{0});
}

TEST_F(SearchCommandTest, ProgressMovesBeforeEachCallAndEndsAtZero) {
  std::vector<Entry> entries(5000, Entry{{"1", "B"}});
  OpenEntries(entries);
  // Without a hit each call tests 1,600 records.
  EXPECT_TRUE(Search({"", "A"}).empty());
  EXPECT_EQ(progress_.positions, (std::vector<std::uint32_t>{0, 32, 64, 96, 0}));

  // A hit ends a call: the next one starts after it.
  for (std::size_t hit : {10, 1700, 4999}) entries[hit].fields[1] = "A";
  OpenEntries(entries);
  EXPECT_EQ(Search({"", "A"}).size(), 3u);
  EXPECT_EQ(progress_.positions, (std::vector<std::uint32_t>{0, 0, 32, 34, 66, 98, 0}));
}

TEST_F(SearchCommandTest, ATableWithFewerFieldsComparesAndFillsOnlyThose) {
  DbfWriter writer({{"PHONE", 'C', 8}, {"NAME", 'C', 30}, {"STREET", 'C', 30}});
  writer.RightAlign(0);
  writer.Add({"123", "Smith", "Oak"});
  writer.Add({"456", "Jones", "Elm"});
  OpenWriter(writer);
  // The house and flat inputs have no field to compare with.
  EXPECT_EQ(Search({"", "S", "", "9", "9"}), (std::vector<Record>{{"123", "Smith", "Oak", "", ""}}));
}

TEST_F(SearchCommandTest, ATableWithMoreFieldsIsReadOnlyIntoTheFiveCells) {
  DbfWriter writer({{"PHONE", 'C', 8},
                    {"NAME", 'C', 30},
                    {"STREET", 'C', 30},
                    {"HOUSE", 'C', 5},
                    {"FLAT", 'C', 5},
                    {"EXTRA", 'C', 10}});
  writer.RightAlign(0);
  writer.Add({"123", "Smith", "Oak", "1", "2", "extra"});
  writer.Add({"456", "Jones", "Elm", "3", "4", "more"});
  OpenWriter(writer);
  EXPECT_EQ(Search({"", "", "", "", ""}),
            (std::vector<Record>{{"123", "Smith", "Oak", "1", "2"}, {"456", "Jones", "Elm", "3", "4"}}));
}

TEST_F(SearchCommandTest, MatchesAPlainFilterOnARandomTable) {
  std::mt19937 random(7001);
  // Few distinct bytes, so that prefixes are shared and hits are common.
  const std::string letters = std::string("ab ") + "\xC8\xE8";
  const std::string digits = "12";
  auto text = [&](const std::string& from, std::size_t min_length, std::size_t max_length) {
    std::string s(min_length + random() % (max_length - min_length + 1), ' ');
    for (char& ch : s) ch = from[random() % from.size()];
    return s;
  };

  std::vector<Entry> entries;
  for (int i = 0; i < 4000; ++i) {
    Entry entry;
    entry.fields = {text(digits, 1, 8), text(letters, 0, 6), text(letters, 0, 4), text(digits, 0, 2),
                    text(digits, 0, 2)};
    entry.deleted = random() % 10 == 0;
    entries.push_back(entry);
  }
  OpenEntries(entries);

  for (int round = 0; round < 120; ++round) {
    const Entry& near = entries[random() % entries.size()];
    Record inputs;
    for (std::uint32_t f = 0; f < inputs.size(); ++f) {
      switch (random() % 4) {
        case 0:  // a prefix of a record's field as it is stored, spaces included
          inputs[f] = FieldImage(near.fields[f], f).substr(0, random() % (kWidths[f] + 1));
          break;
        case 1:  // as a user types it
          inputs[f] = near.fields[f].substr(0, f == 0 ? near.fields[f].size() : random() % 4);
          break;
        default: inputs[f].clear(); break;
      }
    }
    SCOPED_TRACE("round " + std::to_string(round));
    // The calling thread alone, and worker threads over blocks of 97
    // records: 2, 3 or 8 of them, a third of the rounds each.
    const std::uint32_t threads[] = {1, round % 3 == 0 ? 2u : (round % 3 == 1 ? 3u : 8u)};
    for (std::size_t run = 0; run < 2 * std::size(threads); ++run) {
      const std::uint32_t max_rows = run % 2 == 0 ? kMaxResultRows : 0u;
      const std::uint32_t workers = threads[run / 2];
      SCOPED_TRACE(testing::Message() << workers << " threads, at most " << max_rows << " rows");
      table_.SetSearchThreads(workers);
      table_.LimitRecordsPerRead(workers == 1 ? 0 : 97);
      ASSERT_EQ(Search(inputs, max_rows), ModelSearch(entries, inputs, max_rows));
      ASSERT_FALSE(progress_.positions.empty());
      EXPECT_EQ(progress_.positions.back(), 0u);
      EXPECT_TRUE(std::is_sorted(progress_.positions.begin(), progress_.positions.end() - 1));
      EXPECT_LT(*std::max_element(progress_.positions.begin(), progress_.positions.end()), 100u);
    }
  }
}

// The search held against a plain loop that reads a table as the design
// first did: blocks of 16 records, one read each, a call testing at most 100
// blocks from the record it is given, and every hit read again. Whatever the
// table keeps between calls, every call must start, end and return as that
// loop's does, and the rows and progress positions of the search must be the
// same.
namespace {

// A table file laid out byte by byte: the directory's five character fields,
// optionally with bytes after the fields in every record, a header count that
// differs from the records present, and a cut inside the last record.
struct TableImage {
  std::vector<std::uint8_t> bytes;
  std::uint32_t count = 0;
  std::uint32_t header_length = 0;
  std::uint32_t record_length = 0;
};

struct RawRecord {
  std::vector<std::string> fields;  // as stored, NUL bytes and spaces included
  bool deleted = false;
};

TableImage MakeImage(const std::vector<RawRecord>& records, const std::string& after, std::int64_t count,
                     std::size_t cut_bytes) {
  DbfWriter writer = DirectoryWriter();
  std::uint32_t record_length = 1;
  for (std::uint8_t width : kWidths) record_length += width;
  record_length += static_cast<std::uint32_t>(after.size());
  writer.SetRecordLength(static_cast<std::uint16_t>(record_length));
  TableImage image;
  image.count =
      count >= 0 ? static_cast<std::uint32_t>(count) : static_cast<std::uint32_t>(records.size());
  image.bytes = writer.HeaderBytes(image.count);
  image.header_length = static_cast<std::uint32_t>(image.bytes.size());
  image.record_length = record_length;
  for (const RawRecord& record : records) {
    writer.AppendRecordBytes(image.bytes, record.fields, record.deleted);
    image.bytes.insert(image.bytes.end(), after.begin(), after.end());
  }
  image.bytes.push_back(0x1A);
  image.bytes.resize(image.bytes.size() - std::min(cut_bytes, image.bytes.size()));
  return image;
}

struct Call {
  std::uint32_t start;
  bool hit;
  std::uint32_t returned;
  bool operator==(const Call&) const = default;
};

void PrintTo(const Call& call, std::ostream* out) {
  *out << "{" << call.start << (call.hit ? " hit " : " miss ") << call.returned << "}";
}

struct Outcome {
  std::vector<Call> calls;
  std::vector<std::uint32_t> positions;
  std::vector<Record> rows;
};

// The plain loop over the file's bytes.
class PlainSearch {
 public:
  explicit PlainSearch(const TableImage& image) : image_(image) {}

  // From record on, blocks of 16 records one after another; only records
  // whose bytes all arrived and that the header counts are tested; a short
  // block ends the search at the count.
  bool Find(std::uint32_t& record, const Record& query) const {
    if (record >= image_.count) return false;
    std::uint64_t position = image_.header_length + std::uint64_t{record} * image_.record_length;
    for (int block = 0; block < 100 && record < image_.count; ++block) {
      const std::uint32_t expected = std::min<std::uint32_t>(16, image_.count - record);
      const std::uint64_t available = position < image_.bytes.size() ? image_.bytes.size() - position : 0;
      const std::uint64_t arrived =
          std::min<std::uint64_t>(available, std::uint64_t{16} * image_.record_length);
      const std::uint32_t whole =
          std::min<std::uint32_t>(static_cast<std::uint32_t>(arrived / image_.record_length), expected);
      for (std::uint32_t k = 0; k < whole; ++k) {
        if (Matches(position + std::uint64_t{k} * image_.record_length, query)) {
          record += k;
          return true;
        }
      }
      record += whole;
      if (whole < expected) {
        record = image_.count;
        return false;
      }
      position += std::uint64_t{16} * image_.record_length;
    }
    return false;
  }

  // The record read on its own: each field up to a NUL, without the spaces
  // around it.
  Record Row(std::uint32_t record) const {
    Record row;
    std::size_t offset = image_.header_length + std::size_t{record} * image_.record_length + 1;
    for (std::uint32_t f = 0; f < row.size(); ++f) {
      std::string field(reinterpret_cast<const char*>(image_.bytes.data()) + offset, kWidths[f]);
      field = field.substr(0, field.find('\0'));
      row[f] = Trimmed(field);
      offset += kWidths[f];
    }
    return row;
  }

  // The search command's loop over Find, with its progress and its rows.
  Outcome Search(const Record& query, std::uint32_t max_rows) const {
    Outcome outcome;
    std::uint32_t record = 0;
    while (record < image_.count) {
      outcome.positions.push_back(static_cast<std::uint32_t>(std::uint64_t{record} * 100 / image_.count));
      const std::uint32_t start = record;
      const bool hit = Find(record, query);
      outcome.calls.push_back({start, hit, record});
      if (!hit) continue;
      outcome.rows.push_back(Row(record));
      ++record;
      if (max_rows != 0 && outcome.rows.size() >= max_rows) break;
    }
    outcome.positions.push_back(0);
    return outcome;
  }

 private:
  bool Matches(std::uint64_t position, const Record& query) const {
    std::size_t offset = position + 1;
    for (std::uint32_t f = 0; f < query.size(); ++f) {
      const std::string& wanted = query[f];
      if (!wanted.empty() &&
          (wanted.size() > kWidths[f] ||
           std::memcmp(image_.bytes.data() + offset, wanted.data(), wanted.size()) != 0)) {
        return false;
      }
      offset += kWidths[f];
    }
    return true;
  }

  const TableImage& image_;
};

RawRecord Numbered(std::uint32_t n, bool marked) {
  return {{std::to_string(100000 + n), "Petrov" + std::to_string(n) + " P.P.",
           marked ? "Marked" : "Lenina", std::to_string(n % 40), std::to_string(n % 11)},
          n % 23 == 5};
}

std::vector<RawRecord> NumberedRecords(std::uint32_t count, const std::vector<std::uint32_t>& marked) {
  std::vector<RawRecord> records;
  for (std::uint32_t n = 0; n < count; ++n) {
    records.push_back(Numbered(n, std::find(marked.begin(), marked.end(), n) != marked.end()));
  }
  return records;
}

// Hits on both sides of the 16-record blocks and of the 1,600-record calls,
// and runs of consecutive hits.
const std::vector<std::uint32_t> kEdgeHits = {0,    1,    15,   16,   17,   31,   32,   1598,
                                              1599, 1600, 1601, 1615, 1616, 3199, 3200, 3201,
                                              3202, 3203, 3204, 3205, 4798, 4799, 4800, 4999};

}  // namespace

TEST_F(SearchCommandTest, EveryCallStartsEndsAndReturnsAsThePlainSixteenRecordLoop) {
  // Records with NUL bytes and spaces inside their fields.
  std::vector<RawRecord> odd = NumberedRecords(2000, {});
  for (std::uint32_t n = 0; n < odd.size(); n += 3) {
    odd[n].fields[1] = n % 2 == 0 ? std::string("  Lead\0er", 9) : std::string("\0Marked", 7);
    odd[n].fields[2] = n % 6 == 0 ? std::string("Mar\0ked", 7) : " Marked";
    odd[n].fields[4] = std::string(" 7\0 8", 5);
  }
  std::vector<RawRecord> deleted = NumberedRecords(3300, kEdgeHits);
  for (std::uint32_t n = 1590; n < 1700; ++n) deleted[n].deleted = true;

  // A file cut 20 bytes into record 3000 of 5000 counted; that record would
  // match if its cut bytes were taken for a record.
  std::vector<std::uint32_t> cut_hits = {1599, 1600, 2990, 2995, 2996, 2997, 2998, 2999, 3000};
  const std::size_t cut_inside = 79 - 60 + 1;  // the end byte and the last 19 bytes

  struct Case {
    const char* what;
    TableImage image;
  };
  const Case cases[] = {
      {"hits at the block and call edges", MakeImage(NumberedRecords(5000, kEdgeHits), "", -1, 0)},
      {"a cut table", MakeImage(NumberedRecords(3001, cut_hits), "", 5000, cut_inside)},
      {"a cut table counting 4294967295 records",
       MakeImage(NumberedRecords(3001, cut_hits), "", 0xFFFFFFFFu, cut_inside)},
      {"records beyond the count, a partly filled last block",
       MakeImage(NumberedRecords(3230, {3201, 3202, 3203, 3204, 3220}), "", 3203, 0)},
      {"bytes after the fields in each record",
       MakeImage(NumberedRecords(3300, kEdgeHits), "Marked", -1, 0)},
      {"NUL bytes and leading spaces inside fields", MakeImage(odd, "", -1, 0)},
      {"deleted records", MakeImage(deleted, "", -1, 0)},
      {"no records", MakeImage({}, "", -1, 0)},
  };
  const Record queries[] = {
      {},                       // every record a hit: consecutive hits throughout
      {"", "", "Marked"},       // the marked records
      {"", "", "Marked", "1"},  // two fields
      {"", "Nobody"},           // none: the full scan
      {"  100005"},             // the phone as the field holds it
      {"", "", "", "", " 7"},   // a field with a NUL inside
      {"", "  Le", " Mar"},     // leading spaces take part
      {"", "", "Mar"},          // a NUL ends the field's text, not its bytes
      {"", "Petrov1"},          // one record in ten and more
  };

  // Reads of the default size, and small ones that put block edges
  // everywhere; by the calling thread alone, and by worker threads, which
  // take the small reads as their blocks (reads of the default size take
  // these tables in one block, which the calling thread reads itself).
  const struct {
    std::uint32_t threads;
    std::uint32_t per_read;
  } runs[] = {{1, 0}, {1, 16}, {1, 7}, {2, 16}, {3, 61}, {8, 16}};
  for (const auto [threads, per_read] : runs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << c.what << ", records per read " << per_read << ", " << threads << " threads");
      table_.SetSearchThreads(threads);
      ASSERT_TRUE(dir_.Ok());
      const std::string path = dir_.Path("model" + std::to_string(++tables_) + ".dbf");
      ASSERT_TRUE(TestFolder::WriteBytes(path, c.image.bytes));
      // One table for every search, so that each search meets the block that
      // the one before it left.
      table_.LimitRecordsPerRead(per_read);
      ASSERT_FALSE(table_.Open(TString(path.c_str()), false));
      const PlainSearch plain(c.image);
      for (const Record& inputs : queries) {
        for (std::uint32_t max_rows : {kMaxResultRows, 0u}) {
          SCOPED_TRACE(testing::Message()
                       << "query [" << inputs[0] << "|" << inputs[1] << "|" << inputs[2] << "|"
                       << inputs[3] << "|" << inputs[4] << "], at most " << max_rows << " rows");
          TSubscriber query;
          for (std::uint32_t f = 0; f < inputs.size(); ++f) {
            query.Value(f).Assign(inputs[f].c_str());
          }
          const Outcome expected = plain.Search(inputs, max_rows);

          // The search command's loop, driven here so that every call is seen.
          Outcome seen;
          std::uint32_t record = 0;
          while (record < table_.RecordCount) {
            const std::uint32_t start = record;
            const bool hit = table_.Findvstrings(record, query.Fields());
            seen.calls.push_back({start, hit, record});
            if (!hit) continue;
            table_.Go(record);
            TSubscriber row;
            table_.ReadRecord(row.Fields());
            Record texts;
            for (std::uint32_t f = 0; f < texts.size(); ++f) texts[f] = row.Value(f).Data();
            seen.rows.push_back(texts);
            ++record;
            if (max_rows != 0 && seen.rows.size() >= max_rows) break;
          }
          ASSERT_EQ(seen.calls, expected.calls);
          ASSERT_EQ(seen.rows, expected.rows);

          // And the search command itself.
          progress_.positions.clear();
          EXPECT_EQ(RunSearch(table_, query, rows_, progress_, max_rows), expected.rows.size());
          ASSERT_EQ(progress_.positions, expected.positions);
          ASSERT_EQ(Contents(rows_), expected.rows);

          // The same rows, and every matching record counted in the same
          // scan; and the count alone.
          const std::size_t every = plain.Search(inputs, 0).rows.size();
          const TSearchCount counted = SearchAndCount(table_, query, rows_, progress_, max_rows);
          EXPECT_EQ(counted.added, expected.rows.size());
          EXPECT_EQ(counted.matching, every);
          ASSERT_EQ(Contents(rows_), expected.rows);
          EXPECT_EQ(progress_.positions.back(), 0u);
          EXPECT_EQ(CountMatches(table_, query, progress_), every);
        }
      }
      table_.Close();
    }
  }
}

// A store whose output goes away after a number of rows, as standard output
// does at a full disk or a closed pipe.
class FailingStore : public TRowTable {
 public:
  explicit FailingStore(std::uint32_t taken) : taken_(taken) {}
  void AppendRow(const TSubscriber& entry) override {
    ++offered;
    if (offered <= taken_) TRowTable::AppendRow(entry);
  }
  bool Failed() const override { return offered > taken_; }
  std::uint32_t offered = 0;

 private:
  std::uint32_t taken_;
};

TEST_F(SearchCommandTest, StopsAtTheFirstRowThatTheStoreCannotTake) {
  std::vector<Entry> entries(20000, Entry{{"1", "A"}});
  OpenEntries(entries);
  TSubscriber query;
  for (std::uint32_t taken : {0u, 5u, 3000u}) {
    SCOPED_TRACE(taken);
    FailingStore store(taken);
    progress_.positions.clear();
    RunSearch(table_, query, store, progress_, 0);
    // The row that failed is the last one offered: no record after it is read.
    EXPECT_EQ(store.offered, taken + 1);
    EXPECT_EQ(store.RowCount(), taken);
    EXPECT_EQ(progress_.positions.back(), 0u);
  }
}
