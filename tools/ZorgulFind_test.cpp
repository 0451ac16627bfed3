// The lookup as a program, run as a child process: its output is, byte for
// byte, what the directory library's search, sort and save give for the same
// search on the same table, and its errors name the file and what is wrong
// with it. That it matches the window itself, driven through its widgets, is
// checked by the window's tests (app/LookupMatchesWindow_test.cpp).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "ChildProcess.h"
#include "DbfWriter.h"
#include "MemorySink.h"
#include "SampleDirectory.h"
#include "SaveRows.h"
#include "SearchCommand.h"
#include "SortRows.h"
#include "TRowTable.h"
#include "TStreamDbf.h"
#include "TestFolder.h"
#include "TextEncoding.h"
#include "Windows1251.h"

namespace {

const std::string kProgram = ZORGUL_FIND_BINARY;
// LC_ALL outranks LANG and the other LC_ variables, so it alone settles that the child reads its
// arguments as UTF-8.
const std::vector<std::string> kUtf8Locale = {"LC_ALL=C.UTF-8"};

// Progress that goes nowhere.
class NoProgress : public TProgressSink {
 public:
  void SetPosition(std::uint32_t) override {}
};

// One lookup: the five inputs as typed (UTF-8; nothing for an input not
// given) and the options that shape the output.
struct Lookup {
  std::string name;
  // Indexed by field. An empty optional leaves the option out, while an optional holding "" passes
  // the option with an empty value; the two are different command lines.
  std::optional<std::string> inputs[TSubscriber::kFieldCount];
  std::optional<std::string> limit;  // the text of --limit
  bool all = false;
  int sort = -1;  // the column of --sort
  bool utf8 = false;
  bool inFolder = false;  // run in the table's folder instead of with -C
};

// This array and kColumns are indexed by the field's number, so their order must be that of the
// directory's fields. The assertion below checks only their lengths, not their order.
constexpr const char* kInputOptions[] = {"--phone", "--name", "--street", "--house", "--flat"};
constexpr const char* kColumns[] = {"phone", "name", "street", "house", "flat"};
static_assert(std::size(kInputOptions) == TSubscriber::kFieldCount &&
              std::size(kColumns) == TSubscriber::kFieldCount);

// Builds the command line that corresponds to the lookup. The limit is joined to its option, as in
// --limit=10, while the other values are arguments of their own, so both ways of giving a value to
// a long option are run.
std::vector<std::string> Arguments(const Lookup& lookup, const std::string& folder) {
  std::vector<std::string> args;
  // Without -C the program opens phone.dbf in its working directory, so the caller must start it
  // in the table's folder.
  if (!lookup.inFolder) args = {"-C", folder};
  for (std::uint32_t i = 0; i < TSubscriber::kFieldCount; ++i) {
    if (lookup.inputs[i]) {
      args.push_back(kInputOptions[i]);
      args.push_back(*lookup.inputs[i]);
    }
  }
  if (lookup.limit) args.push_back("--limit=" + *lookup.limit);
  if (lookup.all) args.push_back("--all");
  if (lookup.sort >= 0) {
    args.push_back("--sort");
    args.push_back(kColumns[lookup.sort]);
  }
  if (lookup.utf8) args.push_back("--utf8");
  return args;
}

// What the window shows and saves for the lookup: its search, then its sort,
// then its save. Returns the rows found.
std::uint32_t WindowSave(const std::string& tablePath, const Lookup& lookup, std::string& bytes) {
  // The steps follow the program's own main: convert the inputs, align the query, search, sort,
  // save. What the comparison can show is therefore a difference in options, adapters or output,
  // since both sides use the same directory library.
  TSubscriber query;
  for (std::uint32_t i = 0; i < TSubscriber::kFieldCount; ++i) {
    if (lookup.inputs[i]) query.Value(i).Assign(Utf8ToDirectoryText(*lookup.inputs[i]).c_str());
  }
  // The phone is compared with the whole field, spaces in front included, so the query must be
  // aligned after its values are set and before the search.
  AlignQuery(query);
  TStreamDbf table;
  // Open returns false when the table was opened.
  EXPECT_FALSE(table.Open(TString(tablePath.c_str()), false));
  TRowTable rows;
  NoProgress progress;
  // 0 stands for no limit, as in the program. A limit of "10" gives 10, neither option gives
  // kMaxResultRows, and all wins when both are set.
  const std::uint32_t maxRows =
      lookup.all ? 0 : lookup.limit ? static_cast<std::uint32_t>(std::stoul(*lookup.limit)) : kMaxResultRows;
  const std::uint32_t found = RunSearch(table, query, rows, progress, maxRows);
  if (lookup.sort >= 0) SortRows(rows, static_cast<std::uint32_t>(lookup.sort));
  MemorySink sink;
  EXPECT_TRUE(SaveRows(rows, sink));
  bytes = sink.bytes;
  // The saved bytes are converted as a whole after the save, whereas the program converts them on
  // the way out; the results must be equal.
  if (lookup.utf8) {
    bytes.clear();
    AppendWindows1251AsUtf8(sink.bytes, bytes);
  }
  return found;
}

// The folder itself, without the separator that Path adds.
std::string RootOf(const TestFolder& folder) {
  std::string path = folder.Path("");
  path.pop_back();
  return path;
}

// Counts the CR LF pairs, going on two bytes after each one found: "a\r\nb\r\n" gives 2. Text
// after the last pair is not counted.
std::size_t Lines(const std::string& bytes) {
  std::size_t lines = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines;
}

// Holds one sample table for the whole suite, made before the first test and only read by the
// tests. Each test builds its own lookups on it, so they can run in any order.
class ZorgulFindTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<TestFolder>();
    SampleOptions options;
    // Enough records for one surname or street to match more than 257 rows, which the tests below
    // rely on, yet under the million from which the program shows its progress line.
    options.records = 30000;
    options.seed = 11;
    std::string error;
    // The folder is checked first, so nothing is written when it could not be made. The result is
    // kept for SetUp, which turns it into a failure of each test.
    made_ = folder_->Ok() && WriteSampleDirectory(folder_->Path("city"), options, error);
    EXPECT_EQ(error, "");
  }
  // Releases the folder when the suite ends instead of leaving it to the destruction of static
  // objects at exit.
  static void TearDownTestSuite() { folder_.reset(); }
  // A failed assertion here keeps the test's body from running, so no test searches a table that
  // was not written.
  void SetUp() override { ASSERT_TRUE(made_); }

  static std::string Folder() { return folder_->Path("city"); }
  static std::string Table() { return folder_->Path("city/phone.dbf"); }

  // The phone of a record, as the reader gives it (without the spaces).
  static std::string PhoneOf(std::uint32_t record) {
    // Reads through a table object of its own, which is gone again before the caller starts a
    // child.
    TStreamDbf table;
    EXPECT_FALSE(table.Open(TString(Table().c_str()), false));
    table.Go(record);
    TSubscriber row;
    table.ReadRecord(row.Fields());
    return row.Phone.Data();
  }

  static std::unique_ptr<TestFolder> folder_;
  static bool made_;
};

std::unique_ptr<TestFolder> ZorgulFindTest::folder_;
bool ZorgulFindTest::made_ = false;

// Each pair gives a field's index and its text. Fields not listed stay without an option; for a
// field listed twice the last text counts. The index is not checked, so it must be below
// kFieldCount.
Lookup Make(std::string name, std::vector<std::pair<int, std::string>> inputs) {
  Lookup lookup;
  lookup.name = std::move(name);
  for (auto& [field, text] : inputs) lookup.inputs[field] = text;
  return lookup;
}

// The values index inputs and kColumns, so they must stay in the order of the two name arrays
// above.
enum { kPhone, kName, kStreet, kHouse, kFlat };

}  // namespace

TEST_F(ZorgulFindTest, WritesWhatTheWindowSavesForTheSameSearch) {
  // The phone is taken from the table, so the lookups for it have a record to find. A phone 12345
  // is held as three spaces and five digits; with the last digit left out, the aligned text has
  // four spaces in front and no longer equals the field.
  const std::string phone = PhoneOf(1234);
  std::vector<Lookup> lookups = {
      Make("a common surname, capped at 257 rows", {{kName, "Иванов"}}),
      Make("the female form only, through its trailing space", {{kName, "Иванова "}}),
      Make("the other case matches nothing", {{kName, "иванов"}}),
      Make("a surname with initials", {{kName, "Петрова А."}}),
      Make("a street and a house", {{kStreet, "Ленина ул."}, {kHouse, "1"}}),
      Make("a lettered house", {{kHouse, "7а"}}),
      Make("a street and a flat", {{kStreet, "Мира"}, {kFlat, "12"}}),
      Make("a phone of the table", {{kPhone, phone}}),
      Make("the whole 8-byte phone field", {{kPhone, std::string(8 - phone.size(), ' ') + phone}}),
      Make("the start of a phone finds nothing", {{kPhone, phone.substr(0, phone.size() - 1)}}),
      Make("a phone longer than the field", {{kPhone, "123456789"}}),
      Make("all inputs empty: the first 257 records", {}),
      Make("empty inputs given", {{kName, ""}, {kStreet, ""}}),
      Make("nothing matches", {{kName, "Щщщ"}, {kStreet, "Ленина"}}),
  };
  Lookup limited = Make("--limit", {{kName, "С"}});
  limited.limit = "10";
  Lookup large = Make("--limit above the cap", {{kStreet, "Ленина ул."}});
  // Above the default of 257, so it shows that --limit can raise the number of rows as well as
  // lower it.
  large.limit = "1000";
  Lookup all = Make("--all", {{kName, "Иванов"}});
  all.all = true;
  Lookup allSorted = Make("--all --sort name", {{kName, "Иванов"}});
  // With --all the sort gets every match. Without it the search stops at the limit first, and the
  // sort only reorders those first matches in record order.
  allSorted.all = true;
  allSorted.sort = kName;
  Lookup inFolder = Make("in the table's folder, without -C", {{kName, "Смирнов"}});
  inFolder.inFolder = true;
  Lookup utf8 = Make("--utf8", {{kName, "Кузнецова"}});
  utf8.utf8 = true;
  Lookup utf8Sorted = Make("--utf8 --sort house", {{kStreet, "Мира"}});
  utf8Sorted.utf8 = true;
  utf8Sorted.sort = kHouse;
  lookups.insert(lookups.end(), {limited, large, all, allSorted, inFolder, utf8, utf8Sorted});
  // Every column is sorted once, on the same street, so that a column name mapped to the wrong
  // field shows up as a different order of rows.
  for (int column = 0; column < 5; ++column) {
    Lookup sorted = Make(std::string("--sort ") + kColumns[column], {{kStreet, "Ленина ул."}});
    sorted.sort = column;
    lookups.push_back(sorted);
  }

  // These two record whether the table produced an empty result and a capped one. Without that
  // check the loop could pass on a table that never exercises either.
  bool someNone = false;
  bool someCapped = false;
  for (const Lookup& lookup : lookups) {
    SCOPED_TRACE(lookup.name);
    std::string expected;
    const std::uint32_t found = WindowSave(Table(), lookup, expected);
    const ChildResult run = RunChild(kProgram, Arguments(lookup, Folder()),
                                     lookup.inFolder ? Folder() : "", kUtf8Locale);
    // Finding nothing is not an error: the status is 1, but the error output must still be empty.
    EXPECT_EQ(run.status, found > 0 ? 0 : 1) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.size(), expected.size());
    // The sizes are compared first and the contents as a bool, so that a failure reports two
    // numbers instead of thousands of bytes in Windows-1251.
    EXPECT_TRUE(run.out == expected);
    // Each row ends with one CR LF, so the number of lines must equal the number of rows the
    // search counted.
    EXPECT_EQ(Lines(run.out), found);
    someNone |= found == 0;
    someCapped |= found == kMaxResultRows;
  }
  // The table has what the lookups are meant to show.
  EXPECT_TRUE(someNone);
  EXPECT_TRUE(someCapped);
}

TEST_F(ZorgulFindTest, AllFindsMoreThanTheCapAndLimitCutsIt) {
  Lookup all = Make("all", {{kStreet, "Ленина ул."}});
  all.all = true;
  const ChildResult run = RunChild(kProgram, Arguments(all, Folder()), "", kUtf8Locale);
  EXPECT_EQ(run.status, 0);
  EXPECT_GT(Lines(run.out), kMaxResultRows);

  Lookup three = all;
  // Arguments puts --all after --limit, and the program lets the later of the two win, so the
  // limit would have no effect if all stayed set.
  three.all = false;
  three.limit = "3";
  const ChildResult cut = RunChild(kProgram, Arguments(three, Folder()), "", kUtf8Locale);
  EXPECT_EQ(Lines(cut.out), 3u);
  // The shorter output must be the start of the longer one: the limit keeps the first matches in
  // record order.
  EXPECT_EQ(run.out.compare(0, cut.out.size(), cut.out), 0);
}

TEST_F(ZorgulFindTest, Utf8OutputIsTheSavedLinesForATerminal) {
  Lookup lookup = Make("utf8", {{kName, "Иванова "}});
  lookup.limit = "1";
  lookup.utf8 = true;
  const ChildResult run = RunChild(kProgram, Arguments(lookup, Folder()), "", kUtf8Locale);
  ASSERT_EQ(run.status, 0);
  // The last pair of spaces is followed by nothing but CR LF. For a line "1  \r\n" of 5 bytes the
  // pair is found at 1, and 1 + 4 is 5.
  EXPECT_EQ(run.out.rfind("  ") + 4, run.out.size());
  EXPECT_EQ(run.out.substr(run.out.size() - 2), "\r\n");
  // The two spaces in front are those that follow the phone cell, so the name is found at the
  // start of its own cell and in UTF-8.
  EXPECT_NE(run.out.find("  Иванова "), std::string::npos) << run.out;
}

TEST_F(ZorgulFindTest, ATableOfFewerFieldsFits) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  DbfWriter writer({{"PHONE", 'C', 8, 0}, {"NAME", 'C', 30, 0}});
  writer.RightAlign(0);
  writer.Add({"12345", Utf8ToDirectoryText("Орлов И.И.")});
  writer.Add({"777", Utf8ToDirectoryText("Орлова Е.В.")}, true);
  writer.Add({"54321", Utf8ToDirectoryText("Попов А.А.")});
  ASSERT_TRUE(writer.WriteTo(folder.Path("phone.dbf")));
  // The table has no street field, yet a street is given. Both names that begin with Орлов are
  // still found, so a text for a field the table lacks does not narrow the search.
  Lookup lookup = Make("two fields", {{kName, "Орлов"}, {kStreet, "Ленина"}});
  std::string expected;
  EXPECT_EQ(WindowSave(folder.Path("phone.dbf"), lookup, expected), 2u);
  const ChildResult run = RunChild(kProgram, Arguments(lookup, RootOf(folder)), "", kUtf8Locale);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, expected);
  // The expected line is also written out here, so the test does not rest on the library alone.
  // The eight spaces are two after the name and two for each of the empty street, house and flat
  // cells.
  EXPECT_EQ(run.out, "12345  " + Utf8ToDirectoryText("Орлов И.И.") + std::string(8, ' ') + "\r\n777  " +
                         Utf8ToDirectoryText("Орлова Е.В.") + std::string(8, ' ') + "\r\n");
}

// Every byte of a directory text but NUL reaches a UTF-8 terminal as the
// character the window shows for it (the unassigned 0x98 as U+0098), and that
// character, typed back, finds the bytes again.
TEST(ZorgulFindCodePageTest, EveryByteIsShownAsInTheWindowAndTypedBack) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  std::string controls;  // 0x01 to 0x1F
  std::string others;    // 0x21 to 0xFF: no space, which a field's end loses
  for (int byte = 0x01; byte <= 0xFF; ++byte) {
    if (byte == 0x20) continue;
    (byte < 0x20 ? controls : others) += static_cast<char>(byte);
  }
  // The fields must hold the texts whole: others has 223 bytes and goes into 250, controls has 31
  // and goes into 40.
  DbfWriter writer({{"PHONE", 'C', 8, 0}, {"NAME", 'C', 250, 0}, {"STREET", 'C', 40, 0}});
  writer.RightAlign(0);
  writer.Add({"1", others, controls});
  writer.Add({"2", "\x98", ""});
  // Here 0x98 comes second, so a search for names that begin with it must pass this record over
  // and find only the one before.
  writer.Add({"3", "\x99\x98", ""});
  ASSERT_TRUE(writer.WriteTo(folder.Path("phone.dbf")));

  std::string name;
  std::string street;
  AppendWindows1251AsUtf8(others, name);
  AppendWindows1251AsUtf8(controls, street);
  // Checks the expected text itself before it is used: 0x97, 0x98 and 0x99 must come out as three
  // neighbouring characters, with the unassigned byte as U+0098 in the middle.
  ASSERT_NE(name.find("\xE2\x80\x94\xC2\x98\xE2\x84\xA2"), std::string::npos);  // —, U+0098, ™
  const ChildResult all = RunChild(kProgram, {"-C", RootOf(folder), "--utf8"}, "", kUtf8Locale);
  EXPECT_EQ(all.status, 0) << all.err;
  // Five cells a line, each followed by two spaces; the cells the table
  // lacks (house, flat) are empty.
  const std::string end(8, ' ');
  // The first record has a street, so only six spaces end its line: two after the street and two
  // for each of the two empty cells. The other two have no street either, which makes eight.
  EXPECT_TRUE(all.out == "1  " + name + "  " + street + "      \r\n2  \xC2\x98" + end + "\r\n3  \xE2\x84\xA2\xC2\x98" +
                             end + "\r\n");

  // U+0098 as typed finds the record of 0x98 alone; the whole name as shown
  // finds its record, byte for byte.
  const ChildResult typed = RunChild(kProgram, {"-C", RootOf(folder), "--name", "\xC2\x98"}, "", kUtf8Locale);
  EXPECT_EQ(typed.status, 0) << typed.err;
  // Without --utf8 the row comes back in the table's own bytes, so the two typed bytes 0xC2 0x98
  // are answered by the single 0x98.
  EXPECT_EQ(typed.out, "2  \x98" + end + "\r\n");
  const ChildResult back = RunChild(kProgram, {"-C", RootOf(folder), "--name", name}, "", kUtf8Locale);
  EXPECT_EQ(back.status, 0) << back.err;
  // The typed name is as long as the stored one, 223 characters, so a single byte converted
  // differently on the way in would leave the record unfound.
  EXPECT_TRUE(back.out == "1  " + others + "  " + controls + "      \r\n");
}

TEST(ZorgulFindErrorsTest, NameTheFileAndWhatIsWrong) {
  struct Case {
    const char* name;
    // Makes the folder's files; returns false when it could not.
    std::function<bool(TestFolder&)> make;
    std::vector<std::string> args;  // after -C <folder>
    std::vector<std::string> env;
    std::vector<std::string> in;    // parts of the message; "@" stands for the table's path
    // Empty by default, so that a case without forbidden texts can leave it out.
    std::vector<std::string> notIn = {};  // texts the message must not hold
  };
  const auto table = [](std::vector<DbfFieldSpec> fields) {
    // The fields are captured by copy because the returned maker runs later, in the loop, when the
    // parameter is gone. The maker for raw bytes below does the same.
    return [fields](TestFolder& folder) {
      DbfWriter writer(fields);
      writer.Add({"1", "2", "3", "4", "5", "6"});
      return writer.WriteTo(folder.Path("phone.dbf"));
    };
  };
  const auto bytes = [](std::vector<std::uint8_t> content) {
    return [content](TestFolder& folder) {
      return TestFolder::WriteBytes(folder.Path("phone.dbf"), content);
    };
  };
  // Leaves the folder empty but reports success, so that the missing table is the program's
  // finding and not a failed setup.
  const auto nothing = [](TestFolder&) { return true; };
  // A table of these fields fits the directory. The cases about options and typed texts use it, so
  // that their refusal can come from the command line alone.
  const std::vector<DbfFieldSpec> directory = SampleFields();
  std::vector<DbfFieldSpec> six = directory;
  six.push_back({"NOTE", 'C', 10, 0});
  std::vector<DbfFieldSpec> numeric = directory;
  // Index 1 is the name; the message counts fields from 1 and therefore calls it field 2.
  numeric[1].type = 'N';
  std::vector<DbfFieldSpec> misplaced = directory;
  // The street must start at byte 39: one byte for the deletion mark, 8 for the phone and 30 for
  // the name. The offset 108 in the message is the 32-byte header, two field descriptors of 32
  // bytes and 12 bytes into the third.
  misplaced[2].displacement = 5;
  // A damaged table's field name that would clear a terminal, with a
  // Windows-1251 letter after it.
  std::vector<DbfFieldSpec> controlName = numeric;
  // Built on the table with the numeric field, because that refusal quotes the field's name. The
  // message must show the two unusual bytes as the text \x1B and \xC8, and the raw bytes must not
  // reach the terminal.
  controlName[1].name = "N\x1B[2J\xC8";
  DbfWriter longHeader(directory);
  longHeader.SetHeaderLength(4000);
  DbfWriter shortHeaderLength(directory);
  // Below the 32 bytes of the header itself, while the 4000 above is a possible length that the
  // file, cut to 100 bytes for its case, does not reach.
  shortHeaderLength.SetHeaderLength(20);
  DbfWriter shortRecord(directory);
  shortRecord.SetRecordLength(70);
  shortRecord.Add({"1", "2", "3", "4", "5"});
  // Kept in a variable because the case takes the first 100 bytes by two iterators, and both must
  // come from the same vector.
  const std::vector<std::uint8_t> longBytes = longHeader.Bytes();
  // Nobody writes to this pipe, and a plain blocking open for reading would wait for a writer. The
  // case passes only if the program comes back with its refusal.
  const auto pipe = [](TestFolder& f) { return mkfifo(f.Path("phone.dbf").c_str(), 0600) == 0; };

  // One case for each refusal that a file on disk can show the lookup; each
  // reason is the table reader's or the directory's own.
  const Case cases[] = {
      {"no table", nothing, {"--name", "A"}, kUtf8Locale, {"@: cannot be opened: No such file or directory"}},
      {"a folder in the table's place", [](TestFolder& f) { return mkdir(f.Path("phone.dbf").c_str(), 0700) == 0; },
       {}, kUtf8Locale, {"@: cannot be opened: Is a directory"}},
      {"a pipe in the table's place", pipe, {}, kUtf8Locale,
       {"@: is not a table: it cannot be read by position, as a table is (Illegal seek)"}},
      {"a table that is not dBase", bytes({'h', 'e', 'l', 'l', 'o'}), {}, kUtf8Locale,
       {"@: is damaged: it ends after 5 bytes, before the 32 bytes of a dBase III header"}},
      {"an empty file", bytes({}), {}, kUtf8Locale,
       {"@: is damaged: it ends after 0 bytes, before the 32 bytes"}},
      {"a header length below the header", bytes(shortHeaderLength.Bytes()), {}, kUtf8Locale,
       {"@: is damaged: its header length, 20 at byte offset 8, is below the 32 bytes of the header itself"}},
      {"a header longer than the file", bytes(std::vector<std::uint8_t>(longBytes.begin(), longBytes.begin() + 100)), {},
       kUtf8Locale, {"@: is damaged: it ends at byte 100, before its header length, 4000 at byte offset 8"}},
      {"fields that do not lie back to back", table(misplaced), {}, kUtf8Locale,
       {"@: is damaged: field 3 (STREET) must start at byte 39 of the record (was 5, the displacement at "
        "byte offset 108)"}},
      {"fields beyond the record length", bytes(shortRecord.Bytes()), {}, kUtf8Locale,
       {"@: is damaged: field 4 (HOUSE) needs a record of 74 bytes, longer than the record length, 70 at "
        "byte offset 10"}},
      {"six fields", table(six), {}, kUtf8Locale, {"@: does not fit the directory's five character fields", "it has 6 fields"}},
      {"a numeric field", table(numeric), {}, kUtf8Locale,
       {"@: does not fit the directory's five character fields", "field 2 (NAME) is of type 'N'"}},
      {"a field name with control bytes", table(controlName), {}, kUtf8Locale,
       {"field 2 (N\\x1B[2J\\xC8) is of type 'N'"}, {"\x1B", "\xC8"}},
      {"a character that Windows-1251 lacks", table(directory), {"--name", "中"}, kUtf8Locale,
       {"--name: the character \"中\" (U+4E2D) has no Windows-1251 form"}},
      {"a street with a sign of another script", table(directory), {"--street", "Ленина №1 ☎"}, kUtf8Locale,
       {"--street: the character \"☎\" (U+260E)"}},
      {"Cyrillic in an ASCII locale", table(directory), {"--name", "Иванов"}, {"LC_ALL=C"},
       {"--name: is not valid ANSI_X3.4-1968 text"}},
      {"an unknown option", table(directory), {"--surname", "A"}, kUtf8Locale, {"unknown option --surname", "--help"}},
      {"an unknown short option in a cluster", table(directory), {"-xh"}, kUtf8Locale,
       {"zorgul-find: unknown option -x\n", "--help"}, {kProgram}},
      {"an unknown short option that is not ASCII", table(directory), {"-ж"}, kUtf8Locale,
       {"unknown option -\\xD0\n"}, {"\xD0"}},
      {"a short option without its value", table(directory), {"-C"}, kUtf8Locale,
       {"option -C wants a value"}},
      {"an unknown sort column", table(directory), {"--sort", "age"}, kUtf8Locale, {"--sort wants phone, name"}},
      {"a limit of 0", table(directory), {"--limit", "0"}, kUtf8Locale, {"--limit wants a number"}},
      {"a limit that is not a number", table(directory), {"--limit", "ten"}, kUtf8Locale, {"--limit wants a number"}},
      {"a limit beyond 32 bits", table(directory), {"--limit", "4294967296"}, kUtf8Locale, {"--limit wants a number"}},
      {"an option without its value", table(directory), {"--name"}, kUtf8Locale, {"--name wants a value"}},
      {"a stray argument", table(directory), {"Иванов"}, kUtf8Locale, {"unexpected argument 'Иванов'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    ASSERT_TRUE(c.make(folder));
    // The folder comes first and the case's arguments last, so an option given without its value
    // ends the command line and cannot take the next argument as its value.
    std::vector<std::string> args = {"-C", RootOf(folder)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ChildResult run = RunChild(kProgram, args, "", c.env);
    EXPECT_EQ(run.status, 2);
    // A refusal must come before the first row is written, so that a reader of the output never
    // gets part of a result along with status 2.
    EXPECT_EQ(run.out, "");
    // A find from the end limited to position 0 matches only at the start, so this checks that the
    // message opens with the program's name.
    EXPECT_EQ(run.err.rfind("zorgul-find: ", 0), 0u) << run.err;
    for (const std::string& part : c.notIn) {
      EXPECT_EQ(run.err.find(part), std::string::npos) << run.err;
    }
    // A copy, since the table's path is put in place of the first @ and differs with each case's
    // folder.
    for (std::string part : c.in) {
      if (const std::size_t at = part.find('@'); at != std::string::npos) {
        part.replace(at, 1, folder.Path("phone.dbf"));
      }
      EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    }
  }
}

TEST(ZorgulFindErrorsTest, ATableHeldByAnotherProgram) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  DbfWriter writer(SampleFields());
  writer.Add({"1", "2", "3", "4", "5"});
  ASSERT_TRUE(writer.WriteTo(folder.Path("phone.dbf")));
  TStreamFile holder;
  // OpenRead returns 0 on success. The holder stays open while the child runs, which is what makes
  // the file held by another process.
  ASSERT_EQ(holder.OpenRead(TString(folder.Path("phone.dbf").c_str())), 0u);
  // No -C: the child runs in the folder, so the message names the table as plain phone.dbf.
  const ChildResult run = RunChild(kProgram, {}, RootOf(folder), kUtf8Locale);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("phone.dbf: cannot be opened: it is held by another program"), std::string::npos)
      << run.err;
  holder.Close();
  // The same command after the close must succeed, which shows that the hold alone caused the
  // refusal. With no inputs the one record matches, hence status 0.
  const ChildResult free = RunChild(kProgram, {}, RootOf(folder), kUtf8Locale);
  EXPECT_EQ(free.status, 0) << free.err;
}

TEST(ZorgulFindErrorsTest, HelpSaysHowToUseIt) {
  // No folder or table is given: the options are handled before the table is opened, so the help
  // works anywhere, and it goes to standard output.
  const ChildResult run = RunChild(kProgram, {"--help"}, "", kUtf8Locale);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  for (const char* part : {"Usage: zorgul-find", "--phone", "--name", "--street", "--house", "--flat",
                           "--limit", "--all", "--sort", "--utf8", "-C DIR", "Exit status"}) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
  }
  // The parts made from the field table, as a user reads them.
  for (const char* part :
       {"Usage: zorgul-find [-C DIR] [--phone P] [--name N] [--street S] [--house H]\n"
        "                   [--flat F] [--limit N | --all] [--sort COLUMN] [--utf8]\n",
        "the whole 8-byte phone field",
        "\n  -C DIR          the folder that holds phone.dbf\n"
        "  --phone P       the phone number\n"
        "  --name N        the start of the surname with initials (\"Иванова А.\")\n"
        "  --street S      the start of the street\n"
        "  --house H       the start of the house number\n"
        "  --flat F        the start of the flat number\n"
        "  --limit N       at most N rows",
        "  --sort COLUMN   sort the rows as a click on the window's column header does:\n"
        "                  phone, name, street, house or flat (the window's sort takes\n"}) {
    // These parts hold line breaks and padding, so they also fix the layout. An option is indented
    // by two and padded to 16, which starts its help at column 18; the wrapped synopsis continues
    // under the 19 characters of its opening words.
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
  }
}
