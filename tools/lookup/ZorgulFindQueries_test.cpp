// The lookup's queries as people type them, its counts and answers, and its
// forms for scripts and for a person: a word for the surname, a text anywhere
// inside its field, a phone by its digits or its start, the note of a limit
// that cut the list, --count and --quiet, --json read back by a real JSON
// reader, --deleted, the colour of the matched part and the street list.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "stream/DbfWriter.h"
#include "testing/ChildProcess.h"
#include "testing/TestFolder.h"
#include "tools/terminal/TextEncoding.h"

namespace {

const std::string kProgram = ZORGUL_FIND_BINARY;
const std::vector<std::string> kUtf8Locale = {
    "LC_ALL=C.UTF-8", "ZORGUL_DIRECTORY=", "XDG_CONFIG_HOME=/nonexistent/zorgul-tests", "NO_COLOR="};

// The folder itself, without the separator that Path adds.
std::string RootOf(const TestFolder& folder) {
  std::string path = folder.Path("");
  path.pop_back();
  return path;
}

using Phones = std::vector<std::string>;

// A small directory table: the five fields of the directory's own layout,
// the phones right-aligned, the third record marked deleted.
class ZorgulFindQueriesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Ok());
    DbfWriter writer({{"PHONE", 'C', 8, 0},
                      {"NAME", 'C', 30, 0},
                      {"STREET", 'C', 30, 0},
                      {"HOUSE", 'C', 5, 0},
                      {"FLAT", 'C', 5, 0}});
    writer.RightAlign(0);
    const auto add = [&writer](const std::vector<const char*>& cells, bool deleted = false) {
      std::vector<std::string> row;
      for (const char* cell : cells) row.push_back(Utf8ToDirectoryText(cell));
      writer.Add(row, deleted);
    };
    add({"2289355", "Иванов И.И.", "Ленина ул.", "1", "2"});
    add({"228901", "Салтыков-Щедрин М.Е.", "Мира пр-т", "3", "4"});
    add({"1228935", "Иванова А.А.", "Ленина ул.", "5", "6"}, true);
    add({"5550000", "Петров П.П.", "Садовая ул.", "7", "8"});
    add({"3322893", "иванов Б.Б.", "ул. Ленина", "9", "10"});
    ASSERT_TRUE(writer.WriteTo(folder_.Path("phone.dbf")));
  }

  ChildResult Run(std::vector<std::string> args,
                  const std::vector<std::string>& env = kUtf8Locale) const {
    args.insert(args.begin(), {"-C", RootOf(folder_)});
    return RunChild(kProgram, args, "", env);
  }

  // The phones of the rows of a lookup, in their order.
  std::vector<std::string> PhonesOf(const std::vector<std::string>& args) const {
    const ChildResult run = Run(args);
    std::vector<std::string> phones;
    std::size_t start = 0;
    for (std::size_t end = run.out.find('\n'); end != std::string::npos;
         end = run.out.find('\n', start)) {
      phones.push_back(run.out.substr(start, run.out.find("  ", start) - start));
      start = end + 1;
    }
    return phones;
  }

  TestFolder folder_;
};

}  // namespace

// Each way of asking finds its records, with -i as without it.
TEST_F(ZorgulFindQueriesTest, QueriesAsPeopleTypeThem) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    Phones phones;
  };
  const Case cases[] = {
      {"a word is the start of the surname", {"Иванов"}, {"2289355", "1228935"}},
      {"the same as --name", {"--name", "Иванов"}, {"2289355", "1228935"}},
      {"the field's letter", {"-N", "Иванов"}, {"2289355", "1228935"}},
      {"a word with -i", {"-i", "Иванов"}, {"2289355", "1228935", "3322893"}},
      {"a surname inside a double one", {"--name", "Щедрин", "--anywhere"}, {"228901"}},
      {"without --anywhere, only at the start", {"--name", "Щедрин"}, {}},
      {"a street without its ул.",
       {"--street", "Ленина", "--anywhere"},
       {"2289355", "1228935", "3322893"}},
      {"inside, in any case", {"-S", "ЛЕНИНА", "--anywhere", "-i"}, {"2289355", "1228935", "3322893"}},
      {"two fields inside", {"--anywhere", "-S", "Ленина", "-N", "ова"}, {"1228935"}},
      {"a phone with dashes", {"--phone", "22-89-355"}, {"2289355"}},
      {"a phone with brackets and spaces", {"-p", "(22) 89 355"}, {"2289355"}},
      {"a phone is matched whole", {"--phone", "2289"}, {}},
      {"the start of the number", {"--phone-start", "2289"}, {"2289355", "228901"}},
      {"the start, typed with a dash", {"--phone-start", "22-89"}, {"2289355", "228901"}},
      {"digits inside the number",
       {"--phone", "2289", "--anywhere"},
       {"2289355", "228901", "1228935", "3322893"}},
      {"the house's letter", {"-D", "9"}, {"3322893"}},
      {"the flat's letter", {"-K", "1"}, {"3322893"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PhonesOf(c.args), c.phones);
  }
}

// A list that the limit cuts says so on standard error, with the count of
// every match from the same scan; a whole list, -q and --all say nothing.
// The exit status stays 0.
TEST_F(ZorgulFindQueriesTest, ACutListSaysHowManyMatch) {
  const ChildResult cut = Run({"--street", "Ленина", "--anywhere", "--limit", "2"});
  EXPECT_EQ(cut.status, 0);
  EXPECT_EQ(cut.err, "zorgul-find: 2 of the 3 matching records shown; --all shows them all\n");
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case quiet[] = {
      {"the limit holds them all", {"--street", "Ленина", "--anywhere", "--limit", "3"}},
      {"--all", {"--street", "Ленина", "--anywhere", "--all"}},
      {"--sort and a limit that holds them", {"--street", "Ленина", "--anywhere", "--sort", "name"}},
  };
  for (const Case& c : quiet) {
    SCOPED_TRACE(c.name);
    const ChildResult run = Run(c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
  }
  const ChildResult sorted = Run({"--street", "Ленина", "--anywhere", "--limit", "1", "--sort", "phone"});
  EXPECT_EQ(sorted.err, "zorgul-find: 1 of the 3 matching records shown; --all shows them all\n");
  const ChildResult silenced = Run({"--street", "Ленина", "--anywhere", "--limit", "1", "-q"});
  EXPECT_EQ(silenced.status, 0);
  EXPECT_EQ(silenced.out, "");
  EXPECT_EQ(silenced.err, "");
}

// -c writes the number of matching records, whatever the window's limit;
// -q writes nothing; both answer by the exit status as grep's.
TEST_F(ZorgulFindQueriesTest, CountAndQuietAnswerAsGrepDoes) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  const Case cases[] = {
      {"a count", {"-c", "-i", "Иванов"}, 0, "3\n"},
      {"--count of none", {"--count", "Щщщ"}, 1, "0\n"},
      {"a count without deleted records", {"-c", "--deleted=skip", "-i", "Иванов"}, 0, "2\n"},
      {"quiet, found", {"-q", "Петров"}, 0, ""},
      {"--quiet, none", {"--quiet", "Щщщ"}, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildResult run = Run(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
  // An error is 2 for both, with its message.
  for (const char* option : {"-q", "-c"}) {
    SCOPED_TRACE(option);
    const ChildResult run = RunChild(kProgram, {"-C", folder_.Path("none"), option}, "", kUtf8Locale);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err, "");
  }
}

// Deleted records are listed as the window lists them, left out or listed
// alone.
TEST_F(ZorgulFindQueriesTest, DeletedRecordsAreListedSkippedOrAlone) {
  EXPECT_EQ(PhonesOf({"--street", "Ленина"}), (Phones{"2289355", "1228935"}));
  EXPECT_EQ(PhonesOf({"--street", "Ленина", "--deleted=list"}), (Phones{"2289355", "1228935"}));
  EXPECT_EQ(PhonesOf({"--street", "Ленина", "--deleted=skip"}), (Phones{"2289355"}));
  EXPECT_EQ(PhonesOf({"--street", "Ленина", "--deleted", "only"}), (Phones{"1228935"}));
  EXPECT_EQ(PhonesOf({"--deleted=only"}), (Phones{"1228935"}));
}

#ifndef _WIN32
// Python runs beside the Linux build only: the JSON's bytes are the same
// code's on both systems, and the test after this one checks them on each.
// --json gives one object a line, which python's json module reads back:
// the record's number, its deletion flag and the five cells in UTF-8.
TEST_F(ZorgulFindQueriesTest, JsonLinesReadBackWithAJsonReader) {
  const ChildResult run = Run({"--json", "--street", "Ленина", "--anywhere"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string lines = folder_.Path("rows.jsonl");
  {
    std::ofstream out(lines, std::ios::binary);
    out << run.out;
  }
  // Each line read on its own, and its members written back in one fixed
  // form that the test compares.
  const std::string script =
      "import json, sys\n"
      "for line in open(sys.argv[1], encoding='utf-8'):\n"
      "    o = json.loads(line)\n"
      "    assert sorted(o) == sorted(['record', 'deleted', 'phone', 'name', 'street', 'house', "
      "'flat'])\n"
      "    print(o['record'], o['deleted'], '|'.join([o['phone'], o['name'], o['street'], o['house'], "
      "o['flat']]))\n";
  const std::string python = ZORGUL_PYTHON3;
  ASSERT_FALSE(python.empty()) << "python3 is not installed (bash scripts/install-deps.sh)";
  const ChildResult read = RunChild(python, {"-c", script, lines}, "", kUtf8Locale);
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out,
            "1 False 2289355|Иванов И.И.|Ленина ул.|1|2\n"
            "3 True 1228935|Иванова А.А.|Ленина ул.|5|6\n"
            "5 False 3322893|иванов Б.Б.|ул. Ленина|9|10\n");
}
#endif

// A cell's control bytes and quotes become JSON's escapes, so that a line is
// always one whole object and no control byte reaches the output.
TEST(ZorgulFindJsonTest, ControlBytesAndQuotesAreEscaped) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  DbfWriter writer({{"PHONE", 'C', 8, 0}, {"NAME", 'C', 30, 0}});
  writer.Add({"1",
              "a\"b\\c\td\x1B"
              "e\x7F"});
  ASSERT_TRUE(writer.WriteTo(folder.Path("phone.dbf")));
  const ChildResult run = RunChild(kProgram, {"-C", RootOf(folder), "--json"}, "", kUtf8Locale);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "{\"record\":1,\"deleted\":false,\"phone\":\"1\",\"name\":\"a\\\"b\\\\c\\td\\u001be\\u007f\","
            "\"street\":\"\",\"house\":\"\",\"flat\":\"\"}\n");
}

// --color marks the matched part of each cell as grep does; a pipe gets it
// only when asked for, and NO_COLOR or never turn it off.
TEST_F(ZorgulFindQueriesTest, ColourMarksTheMatchedPart) {
  const std::string mark = "\x1B[1;31m";
  const std::string end = "\x1B[m";
  // The rows in UTF-8, as Windows too writes them when asked.
  const ChildResult always =
      Run({"--utf8", "--street", "Ленина", "--anywhere", "--color=always", "--limit", "1"});
  EXPECT_EQ(always.out, "2289355  Иванов И.И.  " + mark + "Ленина" + end + " ул.  1  2  \n");
  const ChildResult start = Run({"--utf8", "-i", "иванов", "--color=always", "--limit", "1"});
  EXPECT_EQ(start.out, "2289355  " + mark + "Иванов" + end + " И.И.  Ленина ул.  1  2  \n");
  const ChildResult phone = Run({"--utf8", "--phone-start", "2289", "--color=always", "--limit", "1"});
  EXPECT_EQ(phone.out, mark + "2289" + end + "355  Иванов И.И.  Ленина ул.  1  2  \n");
  for (const std::vector<std::string>& plain :
       {std::vector<std::string>{"--utf8", "Петров"},
        {"--utf8", "Петров", "--color=auto"},
        {"--utf8", "Петров", "--color=always", "--color=never"}}) {
    SCOPED_TRACE(plain.back());
    EXPECT_EQ(Run(plain).out, "5550000  Петров П.П.  Садовая ул.  7  8  \n");
  }
#ifndef _WIN32
  // On a terminal, auto marks unless NO_COLOR is set. (A console of
  // Windows is written in characters, and auto marks nothing there.)
  ChildOptions terminal;
  terminal.env = {"LC_ALL=C.UTF-8", "TERM=xterm", "NO_COLOR="};
  terminal.terminal_output = true;
  const ChildResult coloured = RunChild(kProgram, {"-C", RootOf(folder_), "Петров"}, terminal);
  EXPECT_EQ(coloured.terminal, "5550000  " + mark + "Петров" + end + " П.П.  Садовая ул.  7  8\n");
  terminal.env = {"LC_ALL=C.UTF-8", "TERM=xterm", "NO_COLOR=1"};
  const ChildResult uncoloured = RunChild(kProgram, {"-C", RootOf(folder_), "Петров"}, terminal);
  EXPECT_EQ(uncoloured.terminal, "5550000  Петров П.П.  Садовая ул.  7  8\n");
#endif
}

// --list-streets writes the names of the folder's street list, one a line.
TEST_F(ZorgulFindQueriesTest, ListStreetsWritesTheStreetList) {
  {
    std::ofstream out(folder_.Path("streets.bin"), std::ios::binary);
    out << Utf8ToDirectoryText("Ленина ул.") << '\0' << Utf8ToDirectoryText("Мира пр-т") << '\0';
  }
  const ChildResult run = Run({"--list-streets", "--utf8"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Ленина ул.\nМира пр-т\n");
  ASSERT_EQ(std::remove(folder_.Path("streets.bin").c_str()), 0);
  const ChildResult none = Run({"--list-streets"});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.out, "");
}
