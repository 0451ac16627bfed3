// The lookup as a program, run as a child process: its output is, byte for
// byte, what the directory library's search, sort and save give for the same
// search on the same table, in the encoding asked for or the one that suits
// where it goes (a terminal, run on a pseudo-terminal here, or a file); its
// TSV is read back by Python's csv module; its errors name the file and what
// is wrong with it. That it matches the window itself, driven through its
// widgets, is checked by the window's tests (app/LookupMatchesWindow_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "app/Version.h"
#include "core/Windows1251.h"
#include "directory/DirectoryFields.h"
#include "directory/SaveRows.h"
#include "directory/SearchCommand.h"
#include "directory/SortRows.h"
#include "directory/TRowTable.h"
#include "stream/DbfWriter.h"
#include "stream/FileSystem.h"
#include "stream/TStreamDbf.h"
#include "testing/ChildProcess.h"
#include "testing/MemorySink.h"
#include "testing/TestFolder.h"
#include "tools/lookup/RowOutput.h"
#include "tools/sample/SampleDirectory.h"
#include "tools/terminal/CommandLineText.h"
#include "tools/terminal/SystemPath.h"
#include "tools/terminal/TextEncoding.h"

namespace {

const std::string kProgram = ZORGUL_FIND_BINARY;
// A UTF-8 locale, and no directory folder named for a lookup without -C, so
// that one run in a table's folder reads that folder's table whatever the
// machine's user has configured.
const std::vector<std::string> kUtf8Locale = {
    "LC_ALL=C.UTF-8", "ZORGUL_DIRECTORY=", "XDG_CONFIG_HOME=/nonexistent/zorgul-tests"};

// Progress that goes nowhere.
class NoProgress : public TProgressSink {
 public:
  void SetPosition(std::uint32_t) override {}
};

// One lookup: the five inputs as typed (UTF-8; nothing for an input not
// given) and the options that shape the output.
// clang-tidy 14 reports the compiler's own name for the copy of the array
// member below (__i0) as an identifier of ours, reserved and badly named.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
struct Lookup {
  std::string name;
  std::optional<std::string> inputs[TSubscriber::kFieldCount];
  std::optional<std::string> limit;  // the text of --limit
  bool all = false;
  int sort = -1;                    // the column of --sort
  std::vector<std::string> output;  // options of the encoding and the line ends, as given
  // The saved lines are expected in UTF-8 with LF, as the locale of the
  // tests (C.UTF-8) gets them by default; else as the saved bytes,
  // Windows-1251 with CR LF.
  bool utf8 = true;
  bool nul_ends = false;   // the lines are expected to end with NUL
  bool in_folder = false;  // run in the table's folder instead of with -C
};

constexpr const char* kInputOptions[] = {"--phone", "--name", "--street", "--house", "--flat"};
constexpr const char* kColumns[] = {"phone", "name", "street", "house", "flat"};
static_assert(std::size(kInputOptions) == TSubscriber::kFieldCount &&
              std::size(kColumns) == TSubscriber::kFieldCount);

std::vector<std::string> Arguments(const Lookup& lookup, const std::string& folder) {
  std::vector<std::string> args;
  if (!lookup.in_folder) args = {"-C", folder};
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
  args.insert(args.end(), lookup.output.begin(), lookup.output.end());
  return args;
}

// The end of each line that the lookup expects.
std::string LineEnd(const Lookup& lookup) {
  return lookup.nul_ends ? std::string(1, '\0') : lookup.utf8 ? "\n" : std::string(kSavedLineEnd);
}

// What the window shows for the lookup: its search, then its sort. Returns
// the rows found.
std::uint32_t WindowRows(const std::string& table_path, const Lookup& lookup, TRowTable& rows) {
  TSubscriber query;
  for (std::uint32_t i = 0; i < TSubscriber::kFieldCount; ++i) {
    if (lookup.inputs[i]) query.Value(i).Assign(Utf8ToDirectoryText(*lookup.inputs[i]).c_str());
  }
  AlignQuery(query);
  TStreamDbf table;
  EXPECT_FALSE(table.Open(TString(table_path.c_str()), false));
  NoProgress progress;
  const std::uint32_t max_rows = lookup.all     ? 0
                                 : lookup.limit ? static_cast<std::uint32_t>(std::stoul(*lookup.limit))
                                                : kMaxResultRows;
  const std::uint32_t found = RunSearch(table, query, rows, progress, max_rows);
  if (lookup.sort >= 0) SortRows(rows, static_cast<std::uint32_t>(lookup.sort));
  return found;
}

// What the window shows and saves for the lookup: its search, then its sort,
// then its save (in UTF-8, or with NUL line ends, where the lookup expects
// them). Returns the rows found.
std::uint32_t WindowSave(const std::string& table_path, const Lookup& lookup, std::string& bytes) {
  TRowTable rows;
  const std::uint32_t found = WindowRows(table_path, lookup, rows);
  MemorySink sink;
  EXPECT_TRUE(SaveRows(rows, sink, LineEnd(lookup)));
  bytes = sink.bytes;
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

// text with every run of spaces and line ends as one space: a usage as it
// reads, whatever the width it was wrapped to.
std::string Unwrapped(const std::string& text) {
  std::string read;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (blank && (read.empty() || read.back() == ' ')) continue;
    read += blank ? ' ' : c;
  }
  return read;
}

// The lines of bytes: the line ends end (LF unless given) in them.
std::size_t Lines(const std::string& bytes, const std::string& end = "\n") {
  std::size_t lines = 0;
  for (std::size_t at = bytes.find(end); at != std::string::npos; at = bytes.find(end, at + end.size())) {
    ++lines;
  }
  return lines;
}

// The saved lines of text (each cell followed by two spaces, the lines ended
// by LF) as a terminal shows them: each cell padded to the widest of its
// column, in characters (UTF-8, or a single-byte set when one_byte), the
// cells two spaces apart and no spaces at a line's end.
std::string AlignedLines(const std::string& text, bool one_byte = false) {
  const auto width = [one_byte](const std::string& cell) {
    if (one_byte) return cell.size();
    std::size_t characters = 0;
    for (const char byte : cell) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return characters;
  };
  std::vector<std::vector<std::string>> rows;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    std::vector<std::string>& cells = rows.emplace_back();
    for (std::size_t at = start; at < end;) {
      const std::size_t gap = text.find("  ", at);
      cells.push_back(text.substr(at, gap - at));
      at = gap + 2;
    }
    start = end + 1;
  }
  std::vector<std::size_t> widths;
  for (const std::vector<std::string>& cells : rows) {
    widths.resize(std::max(widths.size(), cells.size()));
    for (std::size_t c = 0; c < cells.size(); ++c) widths[c] = std::max(widths[c], width(cells[c]));
  }
  std::string aligned;
  for (const std::vector<std::string>& cells : rows) {
    std::size_t last = 0;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (!cells[c].empty()) last = c + 1;
    }
    for (std::size_t c = 0; c < last; ++c) {
      aligned += cells[c];
      if (c + 1 < last) aligned += std::string(widths[c] - width(cells[c]) + 2, ' ');
    }
    aligned += '\n';
  }
  return aligned;
}

// Whether err is the note of a limit that cut the list: shown rows of more
// that match, and that --all shows them.
bool IsCutNote(const std::string& err, std::uint32_t shown) {
  const std::string start = "zorgul-find: " + std::to_string(shown) + " of the ";
  const std::string end = " matching records shown; --all shows them all\n";
  if (err.size() <= start.size() + end.size() || err.rfind(start, 0) != 0 ||
      err.compare(err.size() - end.size(), end.size(), end) != 0) {
    return false;
  }
  const std::string number = err.substr(start.size(), err.size() - start.size() - end.size());
  return number.find_first_not_of("0123456789") == std::string::npos && std::stoul(number) > shown;
}

// The parts of text between the separator sep, the last one ended by it too.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(sep); at != std::string::npos; at = text.find(sep, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  EXPECT_EQ(start, text.size()) << "the last part is not ended";
  return parts;
}

#ifndef _WIN32
// A terminal of Windows is a console, which its own tests (console_tests)
// read back; its arguments are UTF-16, whatever the locale.
// A lookup run with its standard output on a pseudo-terminal, as in a
// terminal window. The terminal is raw, so that it hands on the bytes as the
// lookup wrote them (a cooked one would add a CR before each LF).
struct TerminalRun {
  int status = -1;
  std::string shown;  // what reached the terminal
  std::string err;
};

TerminalRun RunOnTerminal(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  ChildOptions options;
  options.env = env;
  options.terminal_output = true;
  const ChildResult child = RunChild(kProgram, args, options);
  TerminalRun run;
  run.status = child.status;
  run.shown = child.terminal;
  run.err = child.err;
  return run;
}

// A locale of the given set, made by localedef into the folder, and the
// environment that selects it (LOCPATH names the folder, so nothing is
// installed). Empty, with a failure, when it cannot be made.
std::vector<std::string> MadeLocale(const TestFolder& folder, const std::string& locale,
                                    const std::string& codeset) {
  const std::string localedef = ZORGUL_LOCALEDEF;
  if (localedef.empty()) {
    ADD_FAILURE() << "localedef is not installed (bash scripts/install-deps.sh)";
    return {};
  }
  const std::string name = locale + "." + codeset;
  const ChildResult made = RunChild(localedef, {"-i", locale, "-f", codeset, folder.Path(name)});
  if (made.status != 0) {
    ADD_FAILURE() << "localedef " << name << ": " << made.err << made.out
                  << " (the locales package: bash scripts/install-deps.sh)";
    return {};
  }
  return {"LOCPATH=" + RootOf(folder), "LC_ALL=" + name};
}

#endif

class ZorgulFindTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<TestFolder>();
    SampleOptions options;
    options.records = 30000;
    options.seed = 11;
    const std::optional<std::string> error =
        folder->Ok() ? WriteSampleDirectory(folder->Path("city"), options) : "no folder";
    made = !error;
    EXPECT_EQ(error.value_or(""), "");
  }
  static void TearDownTestSuite() { folder.reset(); }
  void SetUp() override { ASSERT_TRUE(made); }

  static std::string Folder() { return folder->Path("city"); }
  static std::string Table() { return folder->Path("city/phone.dbf"); }

  // The phone of a record, as the reader gives it (without the spaces).
  static std::string PhoneOf(std::uint32_t record) {
    TStreamDbf table;
    EXPECT_FALSE(table.Open(TString(Table().c_str()), false));
    table.Go(record);
    TSubscriber row;
    table.ReadRecord(row.Fields());
    return row.Phone.Data();
  }

  static std::unique_ptr<TestFolder> folder;
  static bool made;
};

std::unique_ptr<TestFolder> ZorgulFindTest::folder;
bool ZorgulFindTest::made = false;

Lookup Make(std::string name, const std::vector<std::pair<int, std::string>>& inputs) {
  Lookup lookup;
  lookup.name = std::move(name);
  for (const auto& [field, text] : inputs) lookup.inputs[field] = text;
  return lookup;
}

enum { kPhone, kName, kStreet, kHouse, kFlat };

}  // namespace

TEST_F(ZorgulFindTest, WritesWhatTheWindowSavesForTheSameSearch) {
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
  large.limit = "1000";
  Lookup all = Make("--all", {{kName, "Иванов"}});
  all.all = true;
  Lookup all_sorted = Make("--all --sort name", {{kName, "Иванов"}});
  all_sorted.all = true;
  all_sorted.sort = kName;
  Lookup in_folder = Make("in the table's folder, without -C", {{kName, "Смирнов"}});
  in_folder.in_folder = true;
  const auto encoded = [](std::string name, std::vector<std::string> output, bool utf8, bool nul_ends) {
    Lookup lookup = Make(std::move(name), {{kName, "Кузнецова"}});
    lookup.output = std::move(output);
    lookup.utf8 = utf8;
    lookup.nul_ends = nul_ends;
    return lookup;
  };
  Lookup utf8_sorted = Make("--utf8 --sort house", {{kStreet, "Мира"}});
  utf8_sorted.output = {"--utf8"};
  utf8_sorted.utf8 = true;
  utf8_sorted.sort = kHouse;
  Lookup nul_sorted = Make("-0 --sort name --all", {{kStreet, "Мира"}});
  nul_sorted.output = {"-0"};
  nul_sorted.nul_ends = true;
  nul_sorted.sort = kName;
  nul_sorted.all = true;
  lookups.insert(lookups.end(),
                 {limited, large, all, all_sorted, in_folder, utf8_sorted, nul_sorted,
                  encoded("--utf8", {"--utf8"}, true, false),
                  encoded("--encoding=utf8", {"--encoding=utf8"}, true, false),
                  encoded("--encoding utf8 -0", {"--encoding", "utf8", "-0"}, true, true),
                  encoded("--null", {"--null"}, true, true),
                  encoded("--encoding=saved -0", {"--encoding=saved", "-0"}, false, true),
                  encoded("--encoding=saved, the window's own file", {"--encoding=saved"}, false, false),
#ifndef _WIN32
                  // The test's locale is UTF-8 (on Windows the console's code
                  // page counts: a test of its own below).
                  encoded("--encoding=locale", {"--encoding=locale"}, true, false),
#endif
                  encoded("the last encoding given counts", {"--utf8", "--encoding=saved"}, false, false),
                  encoded("--utf8 after --encoding", {"--encoding=saved", "--utf8"}, true, false)});
  for (int column = 0; column < 5; ++column) {
    Lookup sorted = Make(std::string("--sort ") + kColumns[column], {{kStreet, "Ленина ул."}});
    sorted.sort = column;
    lookups.push_back(sorted);
  }

  bool some_none = false;
  bool some_capped = false;
  for (const Lookup& lookup : lookups) {
    SCOPED_TRACE(lookup.name);
    std::string expected;
    const std::uint32_t found = WindowSave(Table(), lookup, expected);
    const ChildResult run =
        RunChild(kProgram, Arguments(lookup, Folder()), lookup.in_folder ? Folder() : "", kUtf8Locale);
    EXPECT_EQ(run.status, found > 0 ? 0 : 1) << run.err;
    // A list cut at its limit says so; any other says nothing.
    const std::uint32_t limit = lookup.all     ? 0
                                : lookup.limit ? static_cast<std::uint32_t>(std::stoul(*lookup.limit))
                                               : kMaxResultRows;
    if (found > 0 && found == limit) {
      EXPECT_TRUE(run.err.empty() || IsCutNote(run.err, found)) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(run.out.size(), expected.size());
    EXPECT_TRUE(run.out == expected);
    EXPECT_EQ(Lines(run.out, LineEnd(lookup)), found);
    // The same lookup as the saved bytes: the window's file, byte for byte.
    if (lookup.output.empty()) {
      Lookup saved = lookup;
      saved.output = {"--encoding", "saved"};
      saved.utf8 = false;
      std::string file;
      WindowSave(Table(), saved, file);
      const ChildResult saved_run =
          RunChild(kProgram, Arguments(saved, Folder()), lookup.in_folder ? Folder() : "", kUtf8Locale);
      EXPECT_EQ(saved_run.status, found > 0 ? 0 : 1) << saved_run.err;
      EXPECT_TRUE(saved_run.out == file);
      EXPECT_EQ(Lines(saved_run.out, "\r\n"), found);
    }
    some_none |= found == 0;
    some_capped |= found == kMaxResultRows;
  }
  // The table has what the lookups are meant to show.
  EXPECT_TRUE(some_none);
  EXPECT_TRUE(some_capped);
}

#ifdef _WIN32
// The terminal's encoding on Windows is the console's output code page (the
// ANSI code page without a console), which this test and its child share:
// --encoding=locale writes each byte in it, as CodesetFormsOfWindows1251
// gives it, "?" for a character that the page lacks.
TEST_F(ZorgulFindTest, TheLocaleEncodingIsTheConsolesCodePage) {
  Lookup lookup = Make("Кузнецова", {{kName, "Кузнецова"}});
  lookup.utf8 = false;
  std::string saved;
  ASSERT_GT(WindowSave(Table(), lookup, saved), 0u);
  // The locale's text ends its lines with LF.
  for (std::size_t at = saved.find("\r\n"); at != std::string::npos; at = saved.find("\r\n", at)) {
    saved.erase(at, 1);
  }
  std::string warning;
  const std::string codeset = TerminalCodeset(warning);
  EXPECT_EQ(warning, "");
  std::string expected;
  if (KindOfCodeset(codeset.c_str()) == CodesetKind::kUtf8) {
    AppendWindows1251AsUtf8(saved, expected);
  } else {
    std::array<std::string, 256> forms;
    ASSERT_TRUE(CodesetFormsOfWindows1251(codeset.c_str(), forms)) << codeset;
    for (const char byte : saved) expected += forms[static_cast<std::uint8_t>(byte)];
  }
  lookup.output = {"--encoding=locale"};
  const ChildResult run = RunChild(kProgram, Arguments(lookup, Folder()), "", kUtf8Locale);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out == expected) << codeset;
}
#endif

#ifdef _WIN32
// Whether text is whole UTF-8.
bool IsUtf8(const std::string& text) {
  std::string same;
  std::size_t failed_at = 0;
  return TextConverter("UTF-8", "UTF-8").Convert(text, same, failed_at);
}

// A file or a pipe (a pipe here) gets the rows, the usage and the messages of
// both tools in one encoding, UTF-8 unless --encoding chooses another
// (which Notepad and PowerShell read), whatever the system's language: the
// test runs under a Russian one and an English one (scripts/test-windows.sh),
// in the language that each gives. --encoding locale and saved choose the
// console's code page (the ANSI one without a console) and the window's
// Windows-1251 for all of them.
TEST_F(ZorgulFindTest, FilesGetRowsUsageAndMessagesInOneEncoding) {
  Lookup lookup = Make("Ив", {{kName, "Ив"}});
  std::string expected;
  ASSERT_GT(WindowSave(Table(), lookup, expected), 0u);
  // The system's language, as a Windows user starts the tools.
  const std::vector<std::string> system = {
      "LC_ALL=",   "LC_MESSAGES=",      "LANG=",
      "LANGUAGE=", "ZORGUL_DIRECTORY=", "XDG_CONFIG_HOME=/nonexistent/zorgul-tests"};
  const ChildResult rows = RunChild(kProgram, Arguments(lookup, Folder()), "", system);
  EXPECT_EQ(rows.status, 0) << rows.err;
  EXPECT_TRUE(rows.out == expected);
  const ChildResult usage = RunChild(kProgram, {"--help"}, "", system);
  EXPECT_TRUE(IsUtf8(usage.out)) << usage.out;
  EXPECT_NE(usage.out.find("«Сохранить»") + usage.out.find("\"Сохранить\""), 2 * std::string::npos)
      << usage.out;
  const std::vector<std::string> missing = {"-C", Folder() + "/нет_такой"};
  const ChildResult refused = RunChild(kProgram, missing, "", system);
  EXPECT_EQ(refused.status, 2);
  EXPECT_TRUE(IsUtf8(refused.err)) << refused.err;
  EXPECT_NE(refused.err.find("\\нет_такой\\phone.dbf: "), std::string::npos) << refused.err;
  const ChildResult sample = RunChild(ZORGUL_SAMPLE_BINARY, {"--records", "Ж"}, "", system);
  EXPECT_EQ(sample.status, 2);
  EXPECT_TRUE(IsUtf8(sample.err)) << sample.err;
  EXPECT_NE(sample.err.find("Ж"), std::string::npos) << sample.err;

  std::string warning;
  const std::string console = TerminalCodeset(warning);
  for (const auto& [encoding, codeset] :
       {std::pair<std::string, std::string>{"locale", console}, {"saved", "CP1251"}}) {
    SCOPED_TRACE(encoding);
    std::vector<std::string> args = {"--encoding", encoding};
    const ChildResult help = RunChild(kProgram, {"--encoding", encoding, "--help"}, "", system);
    EXPECT_TRUE(help.out == Utf8ToCodeset(usage.out, codeset.c_str())) << help.out;
    args.insert(args.end(), missing.begin(), missing.end());
    const ChildResult message = RunChild(kProgram, args, "", system);
    EXPECT_TRUE(message.err == Utf8ToCodeset(refused.err, codeset.c_str())) << message.err;
  }
}
#endif

#ifndef _WIN32
// Where the environment names no locale (cron, services), or the C or POSIX
// locale, arguments are UTF-8 as current tools take them; a locale that the
// machine lacks is named in a warning, and the lookup goes on in UTF-8.
TEST_F(ZorgulFindTest, TakesUtf8WhereTheLocaleGivesNoEncoding) {
  Lookup lookup = Make("a Cyrillic surname", {{kName, "Иванова "}});
  lookup.all = true;
  std::string expected;
  ASSERT_GT(WindowSave(Table(), lookup, expected), 0u);
  // Every variable that can name the character set, unset (empty is unset).
  const std::vector<std::string> none = {"LC_ALL=",     "LC_CTYPE=", "LC_MESSAGES=", "LC_COLLATE=",
                                         "LC_NUMERIC=", "LC_TIME=",  "LC_MONETARY=", "LANG="};
  const auto with = [&none](const std::vector<std::string>& set) { return EnvironmentWith(none, set); };
  struct Case {
    const char* name;
    std::vector<std::string> env;
    std::string warning;  // the whole of standard error
  };
  const std::string tail = "; texts are taken as UTF-8\n";
  const Case cases[] = {
      {"no locale at all", none, ""},
      {"the C locale", with({"LC_ALL=C"}), ""},
      {"the POSIX locale", with({"LANG=POSIX"}), ""},
      {"a UTF-8 locale", with({"LANG=C.UTF-8"}), ""},
      {"LANG names a locale that is not installed", with({"LANG=xx_XX.UTF-8"}),
       "zorgul-find: warning: the locale xx_XX.UTF-8 (LANG) cannot be set: it is not installed" + tail},
      {"LC_ALL names one", with({"LANG=C.UTF-8", "LC_ALL=zz_ZZ.UTF-8"}),
       "zorgul-find: warning: the locale zz_ZZ.UTF-8 (LC_ALL) cannot be set: it is not installed" + tail},
      {"only the messages' locale is missing", with({"LANG=C.UTF-8", "LC_MESSAGES=yy_YY.UTF-8"}),
       "zorgul-find: warning: the locale yy_YY.UTF-8 (LC_MESSAGES) cannot be set: it is not installed" +
           tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildResult run = RunChild(kProgram, Arguments(lookup, Folder()), "", c.env);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, c.warning);
    EXPECT_TRUE(run.out == expected);
  }
}
#endif

// Every record of the table sorted (30,000 rows, more than one block of the
// kept images): the same lines as unsorted, in the order of the column's
// bytes. (The window's own sort of that many rows would take minutes; its
// places are checked on fewer rows above and in SortRows' tests.)
TEST_F(ZorgulFindTest, EveryRecordSortedKeepsEveryLine) {
  const std::vector<std::string> base = {"-C", Folder(), "--all", "--encoding=saved"};
  const ChildResult plain = RunChild(kProgram, base, "", kUtf8Locale);
  ASSERT_EQ(plain.status, 0) << plain.err;
  std::vector<std::string> args = base;
  args.insert(args.end(), {"--sort", "street"});
  const ChildResult sorted = RunChild(kProgram, args, "", kUtf8Locale);
  ASSERT_EQ(sorted.status, 0) << sorted.err;
  const auto lines = [](const std::string& text) {
    std::vector<std::string> all;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
      all.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return all;
  };
  const std::vector<std::string> sorted_lines = lines(sorted.out);
  std::vector<std::string> plain_lines = lines(plain.out);
  EXPECT_EQ(plain_lines.size(), 30000u);
  // The street is the third cell of a line, each cell followed by two spaces.
  const auto street = [](const std::string& line) {
    std::size_t at = 0;
    for (int cell = 0; cell < 2; ++cell) at = line.find("  ", at) + 2;
    return line.substr(at, line.find("  ", at) - at);
  };
  for (std::size_t i = 1; i < sorted_lines.size(); ++i) {
    ASSERT_LE(street(sorted_lines[i - 1]), street(sorted_lines[i])) << "line " << i;
  }
  std::vector<std::string> sorted_copy = sorted_lines;
  std::sort(sorted_copy.begin(), sorted_copy.end());
  std::sort(plain_lines.begin(), plain_lines.end());
  EXPECT_TRUE(sorted_copy == plain_lines);
}

TEST_F(ZorgulFindTest, AllFindsMoreThanTheCapAndLimitCutsIt) {
  Lookup all = Make("all", {{kStreet, "Ленина ул."}});
  all.all = true;
  const ChildResult run = RunChild(kProgram, Arguments(all, Folder()), "", kUtf8Locale);
  EXPECT_EQ(run.status, 0);
  EXPECT_GT(Lines(run.out), kMaxResultRows);

  Lookup three = all;
  three.all = false;
  three.limit = "3";
  const ChildResult cut = RunChild(kProgram, Arguments(three, Folder()), "", kUtf8Locale);
  EXPECT_EQ(Lines(cut.out), 3u);
  EXPECT_EQ(run.out.compare(0, cut.out.size(), cut.out), 0);
}

TEST_F(ZorgulFindTest, Utf8OutputIsTheSavedLinesEndedByLf) {
  Lookup lookup = Make("utf8", {{kName, "Иванова "}});
  lookup.limit = "1";
  lookup.output = {"--utf8"};
  const ChildResult run = RunChild(kProgram, Arguments(lookup, Folder()), "", kUtf8Locale);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("  ") + 3, run.out.size());
  EXPECT_EQ(run.out.substr(run.out.size() - 3), "  \n");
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
  Lookup lookup = Make("two fields", {{kName, "Орлов"}});
  lookup.output = {"--encoding=saved"};
  lookup.utf8 = false;
  std::string expected;
  EXPECT_EQ(WindowSave(folder.Path("phone.dbf"), lookup, expected), 2u);
  const ChildResult run = RunChild(kProgram, Arguments(lookup, RootOf(folder)), "", kUtf8Locale);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, expected);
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
  DbfWriter writer({{"PHONE", 'C', 8, 0}, {"NAME", 'C', 250, 0}, {"STREET", 'C', 40, 0}});
  writer.RightAlign(0);
  writer.Add({"1", others, controls});
  writer.Add({"2", "\x98", ""});
  writer.Add({"3", "\x99\x98", ""});
  ASSERT_TRUE(writer.WriteTo(folder.Path("phone.dbf")));

  std::string name;
  std::string street;
  AppendWindows1251AsUtf8(others, name);
  AppendWindows1251AsUtf8(controls, street);
  ASSERT_NE(name.find("\xE2\x80\x94\xC2\x98\xE2\x84\xA2"), std::string::npos);  // —, U+0098, ™
  const ChildResult all = RunChild(kProgram, {"-C", RootOf(folder), "--utf8"}, "", kUtf8Locale);
  EXPECT_EQ(all.status, 0) << all.err;
  // Five cells a line, each followed by two spaces; the cells the table
  // lacks (house, flat) are empty.
  const std::string end(8, ' ');
  EXPECT_TRUE(all.out == "1  " + name + "  " + street + "      \n2  \xC2\x98" + end +
                             "\n3  \xE2\x84\xA2\xC2\x98" + end + "\n");

  // U+0098 as typed finds the record of 0x98 alone; the whole name as shown
  // finds its record, byte for byte.
  const ChildResult typed = RunChild(
      kProgram, {"-C", RootOf(folder), "--encoding=saved", "--name", "\xC2\x98"}, "", kUtf8Locale);
  EXPECT_EQ(typed.status, 0) << typed.err;
  EXPECT_EQ(typed.out, "2  \x98" + end + "\r\n");
  const ChildResult back =
      RunChild(kProgram, {"-C", RootOf(folder), "--encoding=saved", "--name", name}, "", kUtf8Locale);
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_TRUE(back.out == "1  " + others + "  " + controls + "      \r\n");
}

TEST(ZorgulFindErrorsTest, NameTheFileAndWhatIsWrong) {
  struct Case {
    const char* name;
    // Makes the folder's files; returns false when it could not.
    std::function<bool(TestFolder&)> make;
    std::vector<std::string> args;  // after -C <folder>
    std::vector<std::string> env;
    std::vector<std::string> in;           // parts of the message; "@" stands for the table's path
    std::vector<std::string> not_in = {};  // texts the message must not hold
  };
  const auto table = [](const std::vector<DbfFieldSpec>& fields) {
    return [fields](TestFolder& folder) {
      DbfWriter writer(fields);
      writer.Add({"1", "2", "3", "4", "5", "6"});
      return writer.WriteTo(folder.Path("phone.dbf"));
    };
  };
  const auto bytes = [](const std::vector<std::uint8_t>& content) {
    return [content](TestFolder& folder) {
      return TestFolder::WriteBytes(folder.Path("phone.dbf"), content);
    };
  };
  const auto nothing = [](TestFolder&) { return true; };
  const auto folder_instead = [](TestFolder& f) {
    return std::filesystem::create_directory(TestFolder::Utf8Path(f.Path("phone.dbf")));
  };
  // The system's own words for a missing file.
  const std::string not_found =
      TStreamFile::ErrorText(SystemFileSystem().ErrorOf(TFileSystem::kNotFound)).Data();
  const std::vector<DbfFieldSpec> directory = SampleFields();
  std::vector<DbfFieldSpec> six = directory;
  six.push_back({"NOTE", 'C', 10, 0});
  std::vector<DbfFieldSpec> numeric = directory;
  numeric[1].type = 'N';
  std::vector<DbfFieldSpec> misplaced = directory;
  misplaced[2].displacement = 5;
  // A damaged table's field name that would clear a terminal, with a
  // Windows-1251 letter after it.
  std::vector<DbfFieldSpec> control_name = numeric;
  control_name[1].name = "N\x1B[2J\xC8";
  DbfWriter long_header(directory);
  long_header.SetHeaderLength(4000);
  DbfWriter short_header_length(directory);
  short_header_length.SetHeaderLength(20);
  DbfWriter short_record(directory);
  short_record.SetRecordLength(70);
  short_record.Add({"1", "2", "3", "4", "5"});
  const std::vector<std::uint8_t> long_bytes = long_header.Bytes();

  // One case for each refusal that a file on disk can show the lookup; each
  // reason is the table reader's or the directory's own.
  const Case cases[] = {
      {"no table", nothing, {"--name", "A"}, kUtf8Locale, {"@: cannot be opened: " + not_found}},
      {"a folder in the table's place",
       folder_instead,
       {},
       kUtf8Locale,
       {"@: is not a regular file: it is a folder"}},
#ifndef _WIN32
      // No pipe or device can take a file's name on Windows.
      {"a pipe in the table's place",
       [](TestFolder& f) { return mkfifo(f.Path("phone.dbf").c_str(), 0600) == 0; },
       {},
       kUtf8Locale,
       {"@: is not a regular file: it is a pipe (FIFO)"}},
      {"a device in the table's place",
       [](TestFolder& f) { return symlink("/dev/null", f.Path("phone.dbf").c_str()) == 0; },
       {},
       kUtf8Locale,
       {"@: is not a regular file: it is a device"}},
#endif
      {"a table that is not dBase",
       bytes({'h', 'e', 'l', 'l', 'o'}),
       {},
       kUtf8Locale,
       {"@: is damaged: it ends after 5 bytes, before the 32 bytes of a dBase III header"}},
      {"an empty file",
       bytes({}),
       {},
       kUtf8Locale,
       {"@: is damaged: it ends after 0 bytes, before the 32 bytes"}},
      {"a header length below the header",
       bytes(short_header_length.Bytes()),
       {},
       kUtf8Locale,
       {"@: is damaged: its header length, 20 at byte offset 8, is below the 32 bytes of the header "
        "itself"}},
      {"a header longer than the file",
       bytes(std::vector<std::uint8_t>(long_bytes.begin(), long_bytes.begin() + 100)),
       {},
       kUtf8Locale,
       {"@: is damaged: it ends at byte 100, before its header length, 4000 at byte offset 8"}},
      {"fields that do not lie back to back",
       table(misplaced),
       {},
       kUtf8Locale,
       {"@: is damaged: field 3 (STREET) must start at byte 39 of the record (was 5, the displacement at "
        "byte offset 108)"}},
      {"fields beyond the record length",
       bytes(short_record.Bytes()),
       {},
       kUtf8Locale,
       {"@: is damaged: field 4 (HOUSE) needs a record of 74 bytes, longer than the record length, 70 at "
        "byte offset 10"}},
      {"six fields",
       table(six),
       {},
       kUtf8Locale,
       {"@: does not fit the directory's five character fields", "it has 6 fields"}},
      {"a numeric field",
       table(numeric),
       {},
       kUtf8Locale,
       {"@: does not fit the directory's five character fields", "field 2 (NAME) is of type 'N'"}},
      {"a field name with control bytes",
       table(control_name),
       {},
       kUtf8Locale,
       {"field 2 (N\\x1B[2J\\xC8) is of type 'N'"},
       {"\x1B", "\xC8"}},
      // On Windows also a character that the ANSI code page lacks, which
      // therefore comes from the wide command line.
      {"a character that Windows-1251 lacks",
       table(directory),
       {"--name", "中"},
       kUtf8Locale,
       {"--name: the character \"中\" (U+4E2D) has no Windows-1251 form"}},
      {"a street with a sign of another script",
       table(directory),
       {"--street", "Ленина №1 ☎"},
       kUtf8Locale,
       {"--street: the character \"☎\" (U+260E)"}},
      {"a character that Windows-1251 lacks, in the C locale",
       table(directory),
       {"--name", "中"},
       {"LC_ALL=C"},
       {"--name: the character \"中\" (U+4E2D) has no Windows-1251 form"}},
#ifndef _WIN32
      // The arguments of Windows are UTF-16: no byte of them is malformed.
      {"a byte that is not UTF-8 in the C locale, which takes UTF-8",
       table(directory),
       {"--name", "\xC8\xE2"},
       {"LC_ALL=C"},
       {"--name: is not valid UTF-8 text (byte 0xC8 at position 1)"}},
#endif
      {"an unknown encoding",
       table(directory),
       {"--encoding=koi8"},
       kUtf8Locale,
       {"--encoding wants saved, utf8 or locale, not 'koi8'", "--help"}},
      {"an encoding without its value",
       table(directory),
       {"--encoding"},
       kUtf8Locale,
       {"--encoding wants a value"}},
      {"an unknown option",
       table(directory),
       {"--surname", "A"},
       kUtf8Locale,
       {"unknown option --surname", "--help"}},
      {"an unknown short option in a cluster",
       table(directory),
       {"-xh"},
       kUtf8Locale,
       {"zorgul-find: unknown option -x\n", "--help"},
       {kProgram}},
      {"an unknown short option that is not ASCII",
       table(directory),
       {"-ж"},
       kUtf8Locale,
       {"unknown option -\\xD0\n"},
       {"\xD0"}},
      {"a short option without its value",
       table(directory),
       {"-C"},
       kUtf8Locale,
       {"option -C wants a value"}},
      {"an unknown sort column",
       table(directory),
       {"--sort", "age"},
       kUtf8Locale,
       {"--sort wants phone, name"}},
      {"a limit of 0", table(directory), {"--limit", "0"}, kUtf8Locale, {"--limit wants a number"}},
      {"a limit that is not a number",
       table(directory),
       {"--limit", "ten"},
       kUtf8Locale,
       {"--limit wants a number"}},
      {"a limit beyond 32 bits",
       table(directory),
       {"--limit", "4294967296"},
       kUtf8Locale,
       {"--limit wants a number"}},
      {"an option without its value",
       table(directory),
       {"--name"},
       kUtf8Locale,
       {"--name wants a value"}},
      {"a stray argument",
       table(directory),
       {"Иванов", "Петров"},
       kUtf8Locale,
       {"unexpected argument 'Петров'"}},
      // Options that contradict each other are refused, never resolved by
      // their order.
      {"a limit and every row",
       table(directory),
       {"--limit", "3", "--all"},
       kUtf8Locale,
       {"--limit and --all cannot be given together", "--help"}},
      {"every row and a limit",
       table(directory),
       {"--all", "--limit=3"},
       kUtf8Locale,
       {"--limit and --all cannot be given together"}},
      {"two limits",
       table(directory),
       {"--limit", "3", "--limit", "5"},
       kUtf8Locale,
       {"--limit is given twice, as '3' and '5'"}},
      {"two sort columns",
       table(directory),
       {"--sort", "name", "--sort", "phone"},
       kUtf8Locale,
       {"--sort is given twice, as 'name' and 'phone'"}},
      {"one field given twice",
       table(directory),
       {"--name", "А", "--name", "Б"},
       kUtf8Locale,
       {"--name is given twice, as 'А' and 'Б'"}},
      {"a second folder",
       table(directory),
       {"-C", "elsewhere"},
       kUtf8Locale,
       {"-C is given twice, as '"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    ASSERT_TRUE(c.make(folder));
    std::vector<std::string> args = {"-C", RootOf(folder)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ChildResult run = RunChild(kProgram, args, "", c.env);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("zorgul-find: ", 0), 0u) << run.err;
    for (const std::string& part : c.not_in) {
      EXPECT_EQ(run.err.find(part), std::string::npos) << run.err;
    }
    for (std::string part : c.in) {
      if (const std::size_t at = part.find('@'); at != std::string::npos) {
        part.replace(at, 1, SystemPath(folder.Path("phone.dbf")));
      }
      EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    }
  }
}

// A folder and the table's name are joined, and named, with the system's
// separator: a person on Windows reads '\' there, also between the parts of
// the folder given with '/'.
TEST(ZorgulFindErrorsTest, AMissingFolderIsNamedWithTheSystemsSeparator) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  const ChildResult run = RunChild(kProgram, {"-C", folder.Path("нет_такой")}, "", kUtf8Locale);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  // The system's reason follows: on Windows a missing folder's own words.
#ifdef _WIN32
  std::string root = RootOf(folder);
  for (char& c : root) c = c == '/' ? '\\' : c;
  const std::string named = root + "\\нет_такой\\phone.dbf";
  EXPECT_EQ(run.err.find('/'), std::string::npos) << run.err;
#else
  const std::string named = RootOf(folder) + "/нет_такой/phone.dbf";
#endif
  EXPECT_EQ(run.err.rfind("zorgul-find: " + named + ": cannot be opened: ", 0), 0u) << run.err;
  EXPECT_EQ(Split(run.err, '\n').size(), 1u) << run.err;
}

TEST(ZorgulFindErrorsTest, ATableHeldByAnotherProgram) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  DbfWriter writer(SampleFields());
  writer.Add({"1", "2", "3", "4", "5"});
  ASSERT_TRUE(writer.WriteTo(folder.Path("phone.dbf")));
  TStreamFile holder;
  ASSERT_EQ(holder.OpenRead(TString(folder.Path("phone.dbf").c_str())), 0u);
  const ChildResult run = RunChild(kProgram, {}, RootOf(folder), kUtf8Locale);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("phone.dbf: cannot be opened: it is held by another program"), std::string::npos)
      << run.err;
  holder.Close();
  const ChildResult free = RunChild(kProgram, {}, RootOf(folder), kUtf8Locale);
  EXPECT_EQ(free.status, 0) << free.err;
}

// Lookups hold the table shared: one runs while another reads the same
// table (held here as a lookup holds it), and the sample maker, a writer
// that holds its old table alone, is refused meanwhile and leaves it whole.
TEST(ZorgulFindLockTest, LookupsReadSideBySideAndKeepWritersOff) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  DbfWriter writer(SampleFields());
  writer.Add({"1", "2", "3", "4", "5"});
  ASSERT_TRUE(writer.WriteTo(folder.Path("phone.dbf")));
  const std::vector<std::uint8_t> table = TestFolder::ReadBytes(folder.Path("phone.dbf"));
  TStreamDbf reading;
  ASSERT_FALSE(reading.Open(TString(folder.Path("phone.dbf").c_str()), false, TStreamDbf::kShared));
  for (int run = 0; run < 3; ++run) {
    const ChildResult lookup = RunChild(kProgram, {}, RootOf(folder), kUtf8Locale);
    EXPECT_EQ(lookup.status, 0) << lookup.err;
    EXPECT_EQ(Lines(lookup.out), 1u);
  }
  SampleOptions replacing;
  replacing.replace = true;
  const std::string refused = WriteSampleDirectory(RootOf(folder), replacing).value_or("");
  EXPECT_NE(refused.find("held by another program"), std::string::npos) << refused;
  EXPECT_EQ(TestFolder::ReadBytes(folder.Path("phone.dbf")), table);
  reading.Close();
  const std::optional<std::string> error = WriteSampleDirectory(RootOf(folder), replacing);
  EXPECT_FALSE(error) << error.value_or("");
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
// A lookup that runs out of memory (here under a limit on its address space,
// which the sanitizers' shadow memory could not live with) ends with status
// 2 and says so, wherever the memory ran out: in the library's strings, in a
// container of the standard library, or in the search's block. It never
// exits with 1, which means "no rows found", nor aborts. A limit so low that
// the system's loader cannot map the C library says nothing of the lookup.
TEST(ZorgulFindOutOfMemoryTest, EndsWithStatusTwoAndAMessage) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  SampleOptions sample;
  sample.records = 300000;
  const std::optional<std::string> error = WriteSampleDirectory(RootOf(folder), sample);
  ASSERT_FALSE(error) << error.value_or("");
  for (const int kibibytes : {6000, 6500, 7000, 8000, 12000, 20000, 40000}) {
    SCOPED_TRACE(std::to_string(kibibytes) + " KiB");
    const ChildResult run =
        RunChild("/bin/sh",
                 {"-c", "ulimit -v " + std::to_string(kibibytes) + " && exec \"$0\" \"$@\"", kProgram,
                  "-C", RootOf(folder), "--all", "--sort", "phone"},
                 "", kUtf8Locale);
    if (run.status == 127 && run.err.find("error while loading shared libraries") != std::string::npos) {
      continue;
    }
    EXPECT_EQ(run.signal, 0) << run.err;
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("zorgul-find: fatal error: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("ut of "), std::string::npos) << run.err;
  }
}
#endif

TEST(ZorgulFindErrorsTest, HelpSaysHowToUseIt) {
  const ChildResult run = RunChild(kProgram, {"--help"}, "", kUtf8Locale);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  for (const char* part : {"Usage: zorgul-find",
                           "--phone",
                           "--name",
                           "--street",
                           "--house",
                           "--flat",
                           "--limit",
                           "--all",
                           "--sort",
                           "--tsv",
                           "-0, --null",
                           "--encoding",
                           "--utf8",
                           "-h, --help",
                           "-V, --version",
                           "-C DIR",
                           "-i, --ignore-case",
                           "Exit status",
                           "-c, --count",
                           "-q, --quiet",
                           "--json",
                           "--deleted",
                           "--color",
                           "--anywhere",
                           "--phone-start",
                           "--list-streets"}) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
  }
  // The parts made from the field table, as a user reads them, and what the
  // output is, by format and by where it goes.
  for (const char* part :
       {"Usage: zorgul-find [-C DIR] [--phone P] [--name N] [--street S] [--house H]\n"
        "                   [--flat F] [--phone-start P] [--anywhere] [-i]\n"
        "                   [--deleted list|skip|only] [--limit N | --all]\n"
        "                   [--sort COLUMN] [-c | -q] [--tsv | --json] [-0]\n"
        "                   [--encoding saved|utf8|locale] [--color auto|always|never]\n"
        "                   [SURNAME]\n"
        "       zorgul-find --list-streets [-C DIR]\n"
        "       zorgul-find --help | --version\n",
        "\n  -C DIR          the folder that holds phone.dbf\n"
        "  -p, --phone P   the phone number\n"
        "  -N, --name N    the start of the surname with initials (\"Иванова А.\")\n"
        "  -S, --street S  the start of the street\n"
        "  -D, --house H   the start of the house number\n"
        "  -K, --flat F    the start of the flat number\n"
        "  --phone-start P the numbers that begin with the digits P\n",
        "  -i, --ignore-case\n"
        "                  letters match whatever their case",
        "  --limit N       at most N rows",
        "  --sort COLUMN   sort the rows as a click on the window's column header does:\n"
        "                  phone, name, street, house or flat (the rows in the same\n",
        "Records marked deleted are listed, as the window lists them (dbfread and GDAL\nskip them)",
        "(phone, name, street,\n                  house and flat)",
        "a tab, LF, CR or backslash in a cell is written as\n"
        "                  \\t, \\n, \\r or \\\\\n",
#ifdef _WIN32
        "\n  zorgul-find.exe --encoding saved > list.txt\n"
#else
        "locale (the default: the\n                  locale's, with ? for a character",
        "but in the locale's encoding\n"
        "(UTF-8 in the C or POSIX locale) and ended by LF, wherever they go,",
        "\n  zorgul-find --encoding saved > list.txt\n"
#endif
       }) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
  }
  // What it says of the texts given and of the output's encoding, as the
  // system's terminal takes them, read across its line breaks: Windows gives
  // the arguments in UTF-16 and a console takes characters, so there the
  // output's encoding is a file's or a pipe's, and no locale is spoken of.
  const std::string read = Unwrapped(run.out);
#ifdef _WIN32
  // Windows has no manual pages, no xargs and no ~/.config: the folder is
  // the one that the window finds, -0 is for what splits at NUL, and a file
  // or a pipe gets UTF-8 unless told otherwise.
  const std::vector<std::string> said = {
      "without -C in the directory's folder as the window finds it: ZORGUL_DIRECTORY,",
      "else the folder remembered for the user or set at installation, else the current folder)",
      "Texts are taken as Windows gives them, in UTF-16, so that every character arrives whole",
      "whatever the console's code page, and looked up in Windows-1251.",
      "for a program that splits its input at NUL, which no field can hold",
      "--encoding E the encoding of the output, the usage and the messages to a file or a pipe",
      "(a console is written in characters, which it shows whatever its code page): utf8 (the",
      "default, which Notepad and PowerShell read, without a byte-order mark), locale (the",
      "console's code page, or the ANSI code page without a console, with ? for a character",
      "A console gets them as characters, in the window's letters whatever its code page;",
      "a file or a pipe gets them in UTF-8, as it gets the usage and the messages.",
      "--encoding saved writes the saved file's own bytes (Windows-1251, CR LF) to a file or a pipe"};
  const std::vector<std::string> unsaid = {
      "locale's", "C or POSIX", "terminal's encoding", "xargs", "~/.config", "man ", "launcher"};
  // It ends with the exit status: the usage is all the help there is.
  const std::string last = "2 on an error (with -q and\n-c too).\n";
#else
  const std::vector<std::string> said = {
      "without -C in the directory's folder as the menu's launcher chooses it: ZORGUL_DIRECTORY, "
      "else the first line of ~/.config/zorgul/directory, else the current folder)",
      "Texts are taken in the terminal's encoding (UTF-8 in the C or POSIX locale) and looked up in "
      "Windows-1251.",
      "for xargs -0"};
  const std::vector<std::string> unsaid = {"UTF-16", "code page", "console", "Notepad"};
  // It ends with where the manual is.
  const std::string last = "\nThe manual: man zorgul-find\n";
#endif
  for (const std::string& part : said)
    EXPECT_NE(read.find(part), std::string::npos) << part << "\n" << read;
  // The phone at the table's own width, on both systems.
  EXPECT_NE(read.find("at the table's own width (8 bytes in the directory's table)"), std::string::npos)
      << read;
  for (const std::string& part : unsaid) EXPECT_EQ(read.find(part), std::string::npos) << part;
  ASSERT_GE(run.out.size(), last.size());
  EXPECT_EQ(run.out.substr(run.out.size() - last.size()), last);
  // Every line fits the width the usage is wrapped to.
  for (const std::string& line : Split(run.out, '\n')) {
    std::size_t characters = 0;
    for (const char c : line) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    EXPECT_LE(characters, kUsageWidth) << line;
  }
}

TEST(ZorgulFindErrorsTest, VersionNamesTheProgramAndTheBuild) {
  for (const char* option : {"--version", "-V"}) {
    SCOPED_TRACE(option);
    // Before the search: no table is looked for.
    const ChildResult run = RunChild(kProgram, {"-C", "/nonexistent", option}, "", kUtf8Locale);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "zorgul-find (Зоргуль) " ZORGUL_VERSION
                       "\n"
                       "Copyright (C) 2026 The Зоргуль developers\n"
                       "License MIT: <https://opensource.org/licenses/MIT>.\n"
                       "This is free software: you are free to change and redistribute it.\n"
                       "There is NO WARRANTY, to the extent permitted by law.\n");
  }
}

#ifndef _WIN32
// Python runs beside the Linux build only: the TSV's bytes are the same code's
// on both systems, and the Windows build's are checked below.
namespace {

using Cells = std::vector<std::vector<std::string>>;

// The cells of rows in UTF-8, as a reader of the TSV should get them.
Cells Utf8Cells(const TRowTable& rows) {
  Cells cells(rows.RowCount());
  for (std::uint32_t r = 0; r < rows.RowCount(); ++r) {
    for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) {
      std::string cell;
      AppendWindows1251AsUtf8(rows.CellText(r, c).Data(), cell);
      cells[r].push_back(cell);
    }
  }
  return cells;
}

// The lookup's TSV as Python's csv module reads it (read-tsv.py), with the
// field table's column names expected first. Fails the test when Python
// cannot read it.
Cells ReadBackWithPython(const std::string& tsv) {
  const std::string python = ZORGUL_PYTHON3;
  if (python.empty()) {
    ADD_FAILURE() << "python3 is not installed (bash scripts/install-deps.sh)";
    return {};
  }
  TestFolder folder;
  EXPECT_TRUE(folder.Ok());
  const std::string path = folder.Path("rows.tsv");
  EXPECT_TRUE(TestFolder::WriteBytes(path, std::vector<std::uint8_t>(tsv.begin(), tsv.end())));
  std::vector<std::string> args = {ZORGUL_READ_TSV, path};
  for (const DirectoryField& field : kDirectoryFields) args.push_back(field.option);
  const ChildResult read = RunChild(python, args);
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.err, "");
  Cells cells(1);
  for (const std::string& cell : Split(read.out, '\0')) {
    if (cell.empty() && cells.back().size() == TRowStore::kColumns) {
      cells.emplace_back();  // the NUL that ends a row
    } else {
      cells.back().push_back(cell);
    }
  }
  cells.pop_back();  // the row that the last row's end began
  return cells;
}

}  // namespace

// A script's view: the TSV, read back by Python's csv module with a tab as the
// delimiter and each field unescaped by the documented rule, gives every row
// of the search, cell for cell, after the column names.
TEST_F(ZorgulFindTest, TsvRoundTripsThroughACsvReader) {
  Lookup sorted = Make("a street, every row, sorted by house", {{kStreet, "Ленина ул."}});
  sorted.all = true;
  sorted.sort = kHouse;
  Lookup capped = Make("a surname, unsorted", {{kName, "Иванов"}});
  for (const Lookup& lookup : {sorted, capped}) {
    SCOPED_TRACE(lookup.name);
    TRowTable rows;
    const std::uint32_t found = WindowRows(Table(), lookup, rows);
    ASSERT_GT(found, 0u);
    std::vector<std::string> args = Arguments(lookup, Folder());
    args.push_back("--tsv");
    const ChildResult run = RunChild(kProgram, args, "", kUtf8Locale);
    EXPECT_EQ(run.status, 0) << run.err;
    const Cells read = ReadBackWithPython(run.out);
    EXPECT_EQ(read.size(), found);
    EXPECT_TRUE(read == Utf8Cells(rows));
  }
}

// Cells that hold the bytes the format reserves, and others that a reader
// might stumble on, come back whole through the same reader.
TEST(ZorgulFindTsvTest, CellsWithTabsLineEndsAndBackslashesRoundTrip) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  DbfWriter writer({{"PHONE", 'C', 8, 0},
                    {"NAME", 'C', 40, 0},
                    {"STREET", 'C', 40, 0},
                    {"HOUSE", 'C', 5, 0},
                    {"FLAT", 'C', 5, 0}});
  writer.RightAlign(0);
  const std::vector<std::vector<std::string>> records = {
      {"1", "a\tb", "line\nbreak", "\r\n", "\\"},
      {"2", "C:\\dir\\t", "\\\\n", "\t", "\t\t"},
      {"3", "\"" + Utf8ToDirectoryText("Рога и копыта") + "\" 'x'", "\x01\x1B[2J\x7F\x98", "#", ","},
      {"4", Utf8ToDirectoryText("Иванова «Ъ» №5"), "", "", ""},
  };
  for (const auto& record : records) writer.Add(record);
  ASSERT_TRUE(writer.WriteTo(folder.Path("phone.dbf")));
  Lookup all;
  all.all = true;
  TRowTable rows;
  ASSERT_EQ(WindowRows(folder.Path("phone.dbf"), all, rows), records.size());

  const ChildResult run = RunChild(kProgram, {"-C", RootOf(folder), "--tsv"}, "", kUtf8Locale);
  EXPECT_EQ(run.status, 0) << run.err;
  // One line per row after the header: no cell broke one.
  EXPECT_EQ(Split(run.out, '\n').size(), records.size() + 1);
  EXPECT_NE(run.out.find("\n1\ta\\tb\tline\\nbreak\t\\r\\n\t\\\\\n"), std::string::npos) << run.out;
  const Cells read = ReadBackWithPython(run.out);
  EXPECT_TRUE(read == Utf8Cells(rows));
}
#endif

// Each line of TSV ends with LF, or with NUL under -0; the header comes first
// even when nothing is found; the encoding is UTF-8 unless asked otherwise.
TEST_F(ZorgulFindTest, TsvLinesTheirEndsAndTheirEncoding) {
  Lookup lookup = Make("a street", {{kStreet, "Мира"}});
  lookup.limit = "20";
  std::vector<std::string> args = Arguments(lookup, Folder());
  args.push_back("--tsv");
  const ChildResult tsv = RunChild(kProgram, args, "", kUtf8Locale);
  ASSERT_EQ(tsv.status, 0) << tsv.err;
  const std::vector<std::string> lines = Split(tsv.out, '\n');
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[0], TsvHeader());
  EXPECT_EQ(tsv.out.find('\r'), std::string::npos);

  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> env;
    std::string out;
  };
  std::string saved;
  for (const std::string& line : lines) saved += Utf8ToDirectoryText(line) + "\n";
  std::string nul;
  for (const std::string& line : lines) nul += line + std::string(1, '\0');
  const Case cases[] = {
      {"-0", {"-0"}, kUtf8Locale, nul},
      {"--null after --tsv", {"--null"}, kUtf8Locale, nul},
      {"UTF-8 also in the C locale", {}, {"LC_ALL=C"}, tsv.out},
      {"the saved bytes asked for", {"--encoding=saved"}, kUtf8Locale, saved},
      {"UTF-8 asked for", {"--utf8"}, kUtf8Locale, tsv.out},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> more = args;
    more.insert(more.end(), c.options.begin(), c.options.end());
    const ChildResult run = RunChild(kProgram, more, "", c.env);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out == c.out) << run.out;
  }

  const ChildResult none =
      RunChild(kProgram, {"-C", Folder(), "--name", "Щщщ", "--tsv"}, "", kUtf8Locale);
  EXPECT_EQ(none.status, 1) << none.err;
  EXPECT_EQ(none.out, TsvHeader() + "\n");
}

#ifndef _WIN32
// On a terminal the rows come in the terminal's encoding, so that a person
// can read them, as they do in a file or a pipe (the tests above).
TEST_F(ZorgulFindTest, OnATerminalTheRowsAreInTheTerminalsEncoding) {
  Lookup lookup = Make("Иванова", {{kName, "Иванова"}});
  lookup.all = true;
  std::string utf8;
  ASSERT_GT(WindowSave(Table(), lookup, utf8), 0u);
  lookup.utf8 = false;
  std::string saved;
  WindowSave(Table(), lookup, saved);
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> env;
    std::string shown;
  };
  // The saved bytes are the window's file, as it is; text for a person is
  // in aligned columns.
  const Case cases[] = {
      {"a UTF-8 terminal", {}, kUtf8Locale, AlignedLines(utf8)},
      {"the C locale, taken as UTF-8", {}, {"LC_ALL=C"}, AlignedLines(utf8)},
      {"the saved bytes asked for", {"--encoding=saved"}, kUtf8Locale, saved},
      {"UTF-8 asked for", {"--utf8"}, kUtf8Locale, AlignedLines(utf8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = Arguments(lookup, Folder());
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("--color=never");
    const TerminalRun run = RunOnTerminal(args, c.env);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.shown.size(), c.shown.size());
    EXPECT_TRUE(run.shown == c.shown) << run.shown;
  }
  // Readable: the surname as typed, in its row.
  std::vector<std::string> args = Arguments(lookup, Folder());
  args.push_back("--color=never");
  const TerminalRun run = RunOnTerminal(args, kUtf8Locale);
  EXPECT_NE(run.shown.find("  Иванова "), std::string::npos) << run.shown;
}
#endif

#ifndef _WIN32
// A terminal of another set (KOI8-R, made for the test by localedef) gets the
// rows in its own bytes, "?" for each character the set lacks; what is typed
// there is taken in its set; TSV stays UTF-8.
TEST(ZorgulFindCodePageTest, ATerminalOfAnotherSetGetsItsOwnBytes) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  const std::vector<std::string> koi8 = MadeLocale(folder, "ru_RU", "KOI8-R");
  ASSERT_FALSE(koi8.empty());
  DbfWriter writer({{"PHONE", 'C', 8, 0}, {"NAME", 'C', 30, 0}, {"STREET", 'C', 30, 0}});
  writer.RightAlign(0);
  writer.Add({"123", Utf8ToDirectoryText("Ёлкин «Ъ» №5"), Utf8ToDirectoryText("Мира")});
  writer.Add({"456", Utf8ToDirectoryText("Жуков"), Utf8ToDirectoryText("Ленина")});
  writer.Add({"789", Utf8ToDirectoryText("Жуков"), Utf8ToDirectoryText("Мира")});
  ASSERT_TRUE(writer.WriteTo(folder.Path("phone.dbf")));
  const std::string mira = "\xED\xC9\xD2\xC1";                  // "Мира" in KOI8-R
  const std::string zhukov = "\xF6\xD5\xCB\xCF\xD7";            // "Жуков"
  const std::string yolkin = "\xB3\xCC\xCB\xC9\xCE ?\xFF? ?5";  // « » № lacking
  const std::string shown =
      "123  " + yolkin + "  " + mira + "      \n789  " + zhukov + "  " + mira + "      \n";
  std::string tsv = TsvHeader() + "\n";
  for (const char* row : {"123\tЁлкин «Ъ» №5\tМира\t\t\n", "789\tЖуков\tМира\t\t\n"}) tsv += row;
  const std::vector<std::string> query = {"-C", RootOf(folder), "--street", mira, "--color=never"};

  const TerminalRun on_terminal = RunOnTerminal(query, koi8);
  EXPECT_EQ(on_terminal.status, 0) << on_terminal.err;
  EXPECT_EQ(on_terminal.shown, AlignedLines(shown, true));
  std::vector<std::string> asked = query;
  asked.push_back("--encoding=locale");
  const ChildResult to_file = RunChild(kProgram, asked, "", koi8);
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_EQ(to_file.out, shown);
  const ChildResult to_pipe = RunChild(kProgram, query, "", koi8);
  EXPECT_EQ(to_pipe.out, shown);
  std::vector<std::string> saved = query;
  saved.push_back("--encoding=saved");
  const ChildResult saved_bytes = RunChild(kProgram, saved, "", koi8);
  EXPECT_EQ(saved_bytes.out,
            "123  " + Utf8ToDirectoryText("Ёлкин «Ъ» №5  Мира      \r\n789  Жуков  Мира      \r\n"));
  std::vector<std::string> script = query;
  script.push_back("--tsv");
  const TerminalRun tsv_on_terminal = RunOnTerminal(script, koi8);
  EXPECT_EQ(tsv_on_terminal.status, 0) << tsv_on_terminal.err;
  EXPECT_EQ(tsv_on_terminal.shown, tsv);
}
#endif

#ifndef _WIN32
// Output that is gone (a full disk, a reader that went away) ends the lookup
// at the first failed write, not after the scan. The table counts
// 4,294,967,294 records, all present (a sparse file of 26 GB): a scan to its
// end would take many minutes, so a lookup that is not killed within the
// time given has stopped early.
TEST(ZorgulFindOutputTest, OutputThatIsGoneEndsTheLookupAtOnce) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  DbfWriter writer(
      {{"PHONE", 'C', 1}, {"NAME", 'C', 1}, {"STREET", 'C', 1}, {"HOUSE", 'C', 1}, {"FLAT", 'C', 1}});
  constexpr std::uint32_t kRecords = 0xFFFFFFFEu;
  writer.SetRecordCount(kRecords);
  writer.SetEndByte(false);
  const std::string path = folder.Path("phone.dbf");
  ASSERT_TRUE(writer.WriteTo(path));
  const std::uint64_t header = writer.HeaderBytes(kRecords).size();
  struct stat sparse {};
  if (truncate(path.c_str(), static_cast<off_t>(header + std::uint64_t{kRecords} * 6)) != 0 ||
      stat(path.c_str(), &sparse) != 0 || sparse.st_blocks > 1024) {
    GTEST_SKIP() << "the file system holds no sparse file of 26 GB";
  }

  enum Output { kFullDevice, kClosedPipe, kFileBeyondTheLimit };
  struct Case {
    const char* name;
    std::vector<std::string> args;
    Output output;
    const char* reason;
  };
  const Case cases[] = {
      {"a full disk", {"--all"}, kFullDevice, "No space left on device"},
      {"a full disk, UTF-8", {"--all", "--utf8"}, kFullDevice, "No space left on device"},
      {"a closed pipe", {"--all"}, kClosedPipe, "Broken pipe"},
      // The limit's signal as the lookup gets it from a shell's ulimit -f.
      {"a file beyond the file size limit", {"--all"}, kFileBeyondTheLimit, "File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int ends[2] = {-1, -1};
    if (c.output == kClosedPipe) {
      ASSERT_EQ(pipe(ends), 0);
      close(ends[0]);
    } else if (c.output == kFullDevice) {
      ends[1] = open("/dev/full", O_WRONLY);
      ASSERT_GE(ends[1], 0);
    } else {
      ends[1] = open(folder.Path("rows.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ASSERT_GE(ends[1], 0);
    }
    ChildOptions options;
    options.cwd = RootOf(folder);
    options.env = kUtf8Locale;
    options.stdout_stream = ends[1];
    options.ignored_signals = {SIGPIPE};
    if (c.output == kFileBeyondTheLimit) options.file_size_limit = rlim_t{64} * 1024;
    options.seconds = 60;
    const ChildResult run = RunChild(kProgram, c.args, options);
    close(ends[1]);
    EXPECT_FALSE(run.killed);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              std::string("zorgul-find: standard output: cannot be written: ") + c.reason + "\n");
  }
}
#endif

#ifndef _WIN32
namespace {

// What a terminal shows for bytes: the lines ended by LF, each as the cursor
// left it (a CR goes back to the line's start, later bytes overwrite), and the
// line still open at the end.
struct Screen {
  std::vector<std::string> lines;
  std::string open;
};

Screen ScreenOf(const std::string& bytes) {
  Screen screen;
  std::size_t cursor = 0;
  for (const char ch : bytes) {
    if (ch == '\n') {
      screen.lines.push_back(screen.open);
      screen.open.clear();
      cursor = 0;
    } else if (ch == '\r') {
      cursor = 0;
    } else {
      if (cursor == screen.open.size()) screen.open.push_back(ch);
      else screen.open[cursor] = ch;
      ++cursor;
    }
  }
  return screen;
}

// The lines of bytes, without their LF.
std::vector<std::string> TextLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', start)) {
    lines.push_back(bytes.substr(start, at - start));
    start = at + 1;
  }
  return lines;
}

// Runs the lookup with its standard error, and its standard output too when
// outPath is empty, on a new pseudo-terminal in raw mode (bytes pass
// unchanged); otherwise standard output goes to the file outPath. Returns
// the exit status (-1 when it did not exit) and what the terminal received.
int RunOnTerminal(const std::vector<std::string>& args, const std::string& cwd,
                  const std::string& out_path, std::string& received) {
  ChildOptions options;
  options.cwd = cwd;
  options.own_environment = true;
  options.env = {"LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"};
  options.terminal_output = out_path.empty();
  options.terminal_error = true;
  const int out =
      out_path.empty() ? -1 : open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (!out_path.empty() && out < 0) return -1;
  options.stdout_stream = out;
  const ChildResult run = RunChild(kProgram, args, options);
  if (out >= 0) close(out);
  received = run.terminal;
  return run.status;
}

}  // namespace

// A long scan shows its progress on a terminal. When the rows go to the same
// terminal, no row may ever share its line with the progress text: what the
// terminal shows, line by line, is exactly the rows; when they go elsewhere,
// they are the plain saved lines.
TEST(ZorgulFindTerminalTest, ProgressNeverLandsInsideTheRows) {
  const int probe = posix_openpt(O_RDWR | O_NOCTTY);
  if (probe < 0) GTEST_SKIP() << "no pseudo-terminal to be had";
  close(probe);
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  SampleOptions sample;
  sample.records = 1000000;  // a scan long enough to show its progress
  sample.seed = 3;
  const std::optional<std::string> error = WriteSampleDirectory(folder.Path("city"), sample);
  ASSERT_FALSE(error) << error.value_or("");
  // About two thousand rows spread over the whole table, more than the
  // output's buffer holds.
  const std::vector<std::string> args = {"--all", "--utf8", "--name", "Иванова А."};
  ChildOptions plain;
  plain.cwd = folder.Path("city");
  plain.env = kUtf8Locale;
  const ChildResult file = RunChild(kProgram, args, plain);
  ASSERT_EQ(file.status, 0) << file.err;
  const std::vector<std::string> rows = TextLines(file.out);
  ASSERT_GT(file.out.size(), 100000u);

  {
    SCOPED_TRACE("rows and progress on one terminal");
    std::string received;
    EXPECT_EQ(RunOnTerminal(args, folder.Path("city"), "", received), 0);
    const Screen screen = ScreenOf(received);
    ASSERT_EQ(screen.lines.size(), rows.size());
    // In the aligned columns of a terminal.
    const std::vector<std::string> shown = TextLines(AlignedLines(file.out));
    ASSERT_EQ(shown.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      ASSERT_EQ(screen.lines[i], shown[i]) << "line " << i;
    }
    // The progress was there, and its line is clear at the end.
    EXPECT_NE(received.find('%'), std::string::npos);
    EXPECT_EQ(screen.open.find_first_not_of(' '), std::string::npos) << screen.open;
  }
  {
    SCOPED_TRACE("rows to a file, progress on the terminal");
    std::string received;
    const std::string out_path = folder.Path("rows.txt");
    EXPECT_EQ(RunOnTerminal(args, folder.Path("city"), out_path, received), 0);
    const std::vector<std::uint8_t> saved = TestFolder::ReadBytes(out_path);
    EXPECT_TRUE(std::string(saved.begin(), saved.end()) == file.out);
    const Screen screen = ScreenOf(received);
    EXPECT_TRUE(screen.lines.empty());
    EXPECT_NE(received.find('%'), std::string::npos);
    EXPECT_EQ(screen.open.find_first_not_of(' '), std::string::npos) << screen.open;
  }
}

// A table's cells and a folder's name that hold control bytes (here an
// escape sequence that sets the terminal's title and one that clears it)
// reach a terminal escaped, \e and \xNN, in the saved lines, in TSV and in
// the error messages; a file or a pipe gets the exact bytes.
TEST(ZorgulFindTerminalTest, ControlBytesReachATerminalEscaped) {
  const std::string hostile = "\x1B]0;pwned\x07\x1B[2J";
  const std::string shown = "\\e]0;pwned\\x07\\e[2J";
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  DbfWriter writer(SampleFields());
  writer.Add({"1", hostile, Utf8ToDirectoryText("Ленина\x7F"), "4\t5", "5"});
  ASSERT_TRUE(writer.WriteTo(folder.Path("phone.dbf")));
  for (const std::vector<std::string>& format :
       {std::vector<std::string>{}, {"--sort", "name"}, {"--tsv"}, {"--encoding=saved"}}) {
    SCOPED_TRACE(format.empty() ? "saved lines" : format[0]);
    std::vector<std::string> args = {"-C", RootOf(folder)};
    args.insert(args.end(), format.begin(), format.end());
    std::string received;
    EXPECT_EQ(RunOnTerminal(args, RootOf(folder), "", received), 0);
    EXPECT_EQ(received.find('\x1B'), std::string::npos) << received;
    EXPECT_EQ(received.find('\x07'), std::string::npos) << received;
    EXPECT_EQ(received.find('\x7F'), std::string::npos) << received;
    // TSV writes a cell in its own form first, as into a pipe (a tab as
    // \t), and the controls that are left are shown as elsewhere.
    const bool tsv = !format.empty() && format[0] == "--tsv";
    EXPECT_NE(received.find(shown), std::string::npos) << received;
    EXPECT_NE(received.find("\\x7F"), std::string::npos) << received;
    EXPECT_NE(received.find(tsv ? "4\\t5" : "4\\x095"), std::string::npos) << received;
    EXPECT_EQ(received.find("\\\\"), std::string::npos) << received;
    const std::string out_path = folder.Path("rows.txt");
    EXPECT_EQ(RunOnTerminal(args, RootOf(folder), out_path, received), 0);
    const std::vector<std::uint8_t> saved = TestFolder::ReadBytes(out_path);
    EXPECT_NE(std::string(saved.begin(), saved.end()).find(hostile), std::string::npos)
        << "a file gets the exact bytes";
  }

  const std::string missing = folder.Path("dir" + hostile);
  std::string received;
  EXPECT_EQ(RunOnTerminal({"-C", missing}, RootOf(folder), "", received), 2);
  EXPECT_EQ(received.find('\x1B'), std::string::npos) << received;
  EXPECT_NE(received.find("dir" + shown + "/phone.dbf: cannot be opened"), std::string::npos) << received;
  EXPECT_EQ(RunOnTerminal({"--sort", hostile}, RootOf(folder), "", received), 2);
  EXPECT_EQ(received.find('\x1B'), std::string::npos) << received;
  EXPECT_NE(received.find("not '" + shown + "'"), std::string::npos) << received;
  const ChildResult piped = RunChild(kProgram, {"-C", missing}, "", kUtf8Locale);
  EXPECT_NE(piped.err.find(missing + "/phone.dbf: cannot be opened"), std::string::npos)
      << "a pipe gets the exact bytes";
}
#endif

// A table that an interrupted copy or a full disk cut short is searched up to
// its end, as the window searches it, and the lookup says how many of the
// records that its header counts the file holds.
TEST(ZorgulFindCutTableTest, SaysHowManyOfItsRecordsTheFileHolds) {
  struct Case {
    const char* name;
    std::uint32_t counted;  // the header's record count
    std::uint32_t written;  // the records written
    std::int64_t cut;       // bytes cut off the end of the file
    std::uint32_t held;     // the records the file then holds whole
  };
  const Case cases[] = {
      {"a whole table", 10, 10, 0, 10},
      {"cut in the middle of a record", 10, 10, 6 * 79 + 30, 3},
      {"cut after the header", 10, 10, std::int64_t{10} * 79, 0},
      {"a count beyond the file", 0xFFFFFFFFu, 3, 0, 3},
      {"more bytes than the records need", 2, 3, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    DbfWriter writer(SampleFields());
    writer.RightAlign(0);
    for (std::uint32_t i = 0; i < c.written; ++i) {
      writer.Add({std::to_string(1000 + i), "A", "B", "1", "2"});
    }
    writer.SetRecordCount(c.counted);
    writer.SetEndByte(false);
    const std::string path = folder.Path("phone.dbf");
    ASSERT_TRUE(writer.WriteTo(path));
    const std::vector<std::uint8_t> bytes = TestFolder::ReadBytes(path);
    ASSERT_TRUE(
        TestFolder::WriteBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end() - c.cut)));

    const ChildResult run = RunChild(kProgram, {"-C", RootOf(folder), "--all"}, "", kUtf8Locale);
    EXPECT_EQ(run.status, c.held > 0 ? 0 : 1) << run.err;
    EXPECT_EQ(Lines(run.out), c.held);
    if (c.held == c.counted) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.err, "zorgul-find: warning: " + SystemPath(path) + ": holds only " +
                             std::to_string(c.held) + " of the " + std::to_string(c.counted) +
                             " records that its header counts; the rest are missing, and no "
                             "search finds them\n");
    }
  }
}
