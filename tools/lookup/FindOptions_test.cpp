/*
 * Checks the command-line parser of the lookup from outside: argument lists go in through Parse,
 * and the outcome is compared as an action, a status, a reason and the options. The tests are
 * tables of cases run in a loop, with a trace that tells which case failed. Accepted lines are
 * compared through Described, which turns options into text, so that an unexpected change in
 * another member shows too. Refused lines are compared by their exact reason, and lines that ask
 * for help or the version by action and status. The last two tests look at the caller's array and
 * at the option table itself.
 */
#include "tools/lookup/FindOptions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/terminal/ToolMain.h"

namespace {

// Parses the arguments after the program's name.
FindCommandLine Parse(const std::vector<std::string>& args) {
  // The parser takes argv[0] as the program's name and starts reading options after it, so a name
  // has to stand here or the first argument would be skipped.
  std::vector<std::string> texts = {"zorgul-find"};
  texts.insert(texts.end(), args.begin(), args.end());
  // The pointers go into the buffers of texts, so they are taken only once texts is complete: a
  // later insertion could move the strings and leave them dangling.
  std::vector<char*> argv;
  // The loop variable must be a reference; data() of a copy would point into a string that ends
  // with the iteration.
  for (std::string& text : texts) argv.push_back(text.data());
  // The pointers end with texts on return, but the result may outlive them: the directory, the
  // inputs and the reason are strings of its own.
  return ParseFindCommandLine(argv);
}

// Every member of options, in one line that a failed comparison shows.
std::string Described(const FindOptions& options) {
  // The comparison sees only what is written here, so a new member of FindOptions needs a line in
  // this function, or a wrong value in it would pass unnoticed.
  std::string text = "-C '" + options.directory + "'";
  for (const std::optional<std::string>& input : options.inputs) {
    // The quotes keep a field given as empty apart from one not given: --flat with an empty value
    // shows as '' and a missing --flat as a bare dash.
    text += input ? " '" + *input + "'" : " -";
  }
  text += options.ignore_case ? " -i" : "";
  text += " rows " + std::to_string(options.max_rows);
  // The optional is tested, not its value, since column 0 is the phone: --sort=phone must show as
  // " sort 0" and no --sort as nothing.
  text += options.sort_column ? " sort " + std::to_string(*options.sort_column) : "";
  text += " layout " + std::to_string(static_cast<int>(options.layout));
  text += options.nul_ends ? " nul" : "";
  if (options.encoding) text += " encoding " + std::to_string(static_cast<int>(*options.encoding));
  text += options.phone_start ? " phone-start" : "";
  text += options.anywhere ? " anywhere" : "";
  text += options.count ? " count" : "";
  text += options.quiet ? " quiet" : "";
  text += " deleted " + std::to_string(static_cast<int>(options.deleted));
  text += " color " + std::to_string(static_cast<int>(options.color));
  text += options.list_streets ? " list-streets" : "";
  return text;
}

}  // namespace

// Each option sets its member of the options, and nothing else.
TEST(FindOptionsTest, EachOptionSetsWhatItSays) {
  // A case holds the arguments and the difference from default options that they should make; name
  // only labels a failure. The lambdas capture nothing, which lets them convert to the plain
  // function pointer.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    void (*expected)(FindOptions&);  // the defaults changed as the options say
  };
  // Some cases expect no change because the value equals the default: an empty -C leaves directory
  // empty, and --deleted=list sets kList again. A repeated kOnce option passes only with an equal
  // value, as "--name А --name=А" does, while --encoding and --color are kLast and simply
  // overwrite.
  const Case cases[] = {
      {"nothing", {}, [](FindOptions&) {}},
      {"-C", {"-C", "dir"}, [](FindOptions& o) { o.directory = "dir"; }},
      {"-C joined to its value", {"-Cdir"}, [](FindOptions& o) { o.directory = "dir"; }},
      {"-C twice with one folder", {"-C", "a", "-C", "a"}, [](FindOptions& o) { o.directory = "a"; }},
      {"an empty -C is none", {"-C", ""}, [](FindOptions&) {}},
      {"--phone", {"--phone", "123"}, [](FindOptions& o) { o.inputs[TSubscriber::kPhone] = "123"; }},
      {"--name=", {"--name=Иванов"}, [](FindOptions& o) { o.inputs[TSubscriber::kSurname] = "Иванов"; }},
      {"--street", {"--street", "Мира"}, [](FindOptions& o) { o.inputs[TSubscriber::kStreet] = "Мира"; }},
      {"--house", {"--house", "1"}, [](FindOptions& o) { o.inputs[TSubscriber::kHouse] = "1"; }},
      {"--flat, empty", {"--flat", ""}, [](FindOptions& o) { o.inputs[TSubscriber::kFlat] = ""; }},
      {"a field twice with one value",
       {"--name", "А", "--name=А"},
       [](FindOptions& o) { o.inputs[TSubscriber::kSurname] = "А"; }},
      {"every field",
       {"--flat", "5", "--house", "4", "--street", "3", "--name", "2", "--phone", "1"},
       [](FindOptions& o) {
         // The values stand in field order, phone first and flat last, although the arguments come
         // in the reverse order: an input is placed by its field's key, not by its position on the
         // command line.
         o.inputs = {"1", "2", "3", "4", "5"};
       }},
      {"-i", {"-i"}, [](FindOptions& o) { o.ignore_case = true; }},
      {"--ignore-case", {"--ignore-case"}, [](FindOptions& o) { o.ignore_case = true; }},
      {"--limit", {"--limit", "3"}, [](FindOptions& o) { o.max_rows = 3; }},
      {"the largest --limit", {"--limit=4294967295"}, [](FindOptions& o) { o.max_rows = 4294967295u; }},
      {"--limit twice with one value",
       {"--limit", "3", "--limit", "3"},
       [](FindOptions& o) { o.max_rows = 3; }},
      {"--all", {"--all"}, [](FindOptions& o) { o.max_rows = 0; }},
      {"--all twice", {"--all", "--all"}, [](FindOptions& o) { o.max_rows = 0; }},
      {"--sort", {"--sort", "street"}, [](FindOptions& o) { o.sort_column = TSubscriber::kStreet; }},
      {"--sort phone", {"--sort=phone"}, [](FindOptions& o) { o.sort_column = TSubscriber::kPhone; }},
      {"--tsv", {"--tsv"}, [](FindOptions& o) { o.layout = RowLayout::kTsv; }},
      {"-0", {"-0"}, [](FindOptions& o) { o.nul_ends = true; }},
      {"--null", {"--null"}, [](FindOptions& o) { o.nul_ends = true; }},
      {"--encoding saved",
       {"--encoding", "saved"},
       [](FindOptions& o) { o.encoding = OutputEncoding::kSaved; }},
      {"--encoding=locale",
       {"--encoding=locale"},
       [](FindOptions& o) { o.encoding = OutputEncoding::kLocale; }},
      {"--utf8", {"--utf8"}, [](FindOptions& o) { o.encoding = OutputEncoding::kUtf8; }},
      {"the last encoding counts",
       {"--utf8", "--encoding=saved"},
       [](FindOptions& o) { o.encoding = OutputEncoding::kSaved; }},
      {"--utf8 after --encoding",
       {"--encoding=saved", "--utf8"},
       [](FindOptions& o) { o.encoding = OutputEncoding::kUtf8; }},
      {"short options in a cluster",
       {"-i0Cdir"},
       [](FindOptions& o) {
         // -i and -0 take no value, so getopt_long goes on to the next letter of the same word; C
         // takes one, so the rest of the word, "dir", becomes its value.
         o.ignore_case = true;
         o.nul_ends = true;
         o.directory = "dir";
       }},
      {"long options by the start of their names",
       {"--ign", "--lim", "7", "--so=name", "--ts", "--nu", "--enc", "utf8"},
       [](FindOptions& o) {
         // A shortened name must fit one long option only: "--so" can only be --sort, whereas
         // "--s" would fit --street too. A new option in the table can therefore make one of these
         // ambiguous and break the case.
         o.ignore_case = true;
         o.max_rows = 7;
         o.sort_column = TSubscriber::kSurname;
         o.layout = RowLayout::kTsv;
         o.nul_ends = true;
         o.encoding = OutputEncoding::kUtf8;
       }},
      {"-- ends the options", {"-i", "--"}, [](FindOptions& o) { o.ignore_case = true; }},
      {"a word is the surname",
       {"Иванов"},
       [](FindOptions& o) { o.inputs[TSubscriber::kSurname] = "Иванов"; }},
      {"a word after --", {"--", "-i"}, [](FindOptions& o) { o.inputs[TSubscriber::kSurname] = "-i"; }},
      {"a word and --name alike",
       {"--name", "А", "А"},
       [](FindOptions& o) { o.inputs[TSubscriber::kSurname] = "А"; }},
      {"the fields' letters",
       {"-p", "1", "-N", "2", "-S", "3", "-D", "4", "-K", "5"},
       [](FindOptions& o) {
         // The same result as with the long names, since a letter and its long name lead to one
         // row of the table.
         o.inputs = {"1", "2", "3", "4", "5"};
       }},
      {"--phone-start",
       {"--phone-start", "2289"},
       [](FindOptions& o) {
         // The text goes into the same input that --phone fills; only the flag tells the two
         // apart, which is why the parser refuses them together.
         o.inputs[TSubscriber::kPhone] = "2289";
         o.phone_start = true;
       }},
      {"--anywhere", {"--anywhere"}, [](FindOptions& o) { o.anywhere = true; }},
      {"-c", {"-c"}, [](FindOptions& o) { o.count = true; }},
      {"--count", {"--count"}, [](FindOptions& o) { o.count = true; }},
      {"-q", {"-q"}, [](FindOptions& o) { o.quiet = true; }},
      {"--quiet", {"--quiet"}, [](FindOptions& o) { o.quiet = true; }},
      {"--json", {"--json"}, [](FindOptions& o) { o.layout = RowLayout::kJson; }},
      {"--deleted=skip", {"--deleted=skip"}, [](FindOptions& o) { o.deleted = TDeletedRecords::kSkip; }},
      {"--deleted only",
       {"--deleted", "only"},
       [](FindOptions& o) { o.deleted = TDeletedRecords::kOnly; }},
      {"--deleted=list", {"--deleted=list"}, [](FindOptions&) {}},
      {"--color=never", {"--color=never"}, [](FindOptions& o) { o.color = FindColor::kNever; }},
      {"the last --color counts",
       {"--color=never", "--color", "always"},
       [](FindOptions& o) { o.color = FindColor::kAlways; }},
      {"--list-streets", {"--list-streets"}, [](FindOptions& o) { o.list_streets = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FindCommandLine line = Parse(c.args);
    // The reason is printed on a failure, so that an unexpected refusal explains itself.
    EXPECT_EQ(line.action, FindAction::kLookup) << line.reason;
    EXPECT_EQ(line.status, 0);
    EXPECT_EQ(line.reason, "");
    // Starting from a default FindOptions makes the case cover the untouched members as well: they
    // must still have their defaults after the parse.
    FindOptions expected;
    c.expected(expected);
    EXPECT_EQ(Described(line.options), Described(expected));
  }
}

// A refused command line gives the reason, in the words that follow
// "zorgul-find: ", and the tools' failure status.
TEST(FindOptionsTest, ARefusedCommandLineSaysWhy) {
  // The whole reason is compared, in English, so the cases hold only while Translated gives the
  // messages untranslated.
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  // The limit cases reach different parts of TakeLimit's check: "0", "-1", "+1", "01" and an empty
  // value fail on the first character, "1 " on the text left after the number, and 4294967296 on
  // the range, being one above 0xFFFFFFFF.
  const std::string limit = "--limit wants a number from 1 to 4294967295, not ";
  // The order of the checks decides which reason is given. A repeated option is compared before
  // its value is read, so "--limit 3 --limit x" is reported as given twice, not as a bad number.
  // Stray words are checked after the options and conflicts last. "-ж" is refused at its first
  // UTF-8 byte, D0, because short options are read byte by byte.
  const Case cases[] = {
      {{"--surname", "A"}, "unknown option --surname"},
      {{"-x"}, "unknown option -x"},
      {{"-xh"}, "unknown option -x"},
      {{"-ж"}, "unknown option -\\xD0"},
      {{"-:"}, "unknown option -:"},
#ifdef _WIN32
      // mingw-w64's getopt_long refuses a value given to an option that takes
      // none as it refuses a missing value.
      {{"--help=1"}, "option --help=1 wants a value"},
#else
      {{"--help=1"}, "unknown option --help=1"},
#endif
      {{"--s", "x"}, "unknown option --s"},  // --sort or --street
      {{"-C"}, "option -C wants a value"},
      {{"--name"}, "option --name wants a value"},
      {{"--encoding"}, "option --encoding wants a value"},
      {{"--limit", "0"}, limit + "'0'"},
      {{"--limit", "ten"}, limit + "'ten'"},
      {{"--limit", "4294967296"}, limit + "'4294967296'"},
      {{"--limit", "-1"}, limit + "'-1'"},
      {{"--limit", "+1"}, limit + "'+1'"},
      {{"--limit", "01"}, limit + "'01'"},
      {{"--limit", "1 "}, limit + "'1 '"},
      {{"--limit="}, limit + "''"},
      {{"--sort", "age"}, "--sort wants phone, name, street, house or flat, not 'age'"},
      {{"--sort", "Name"}, "--sort wants phone, name, street, house or flat, not 'Name'"},
      {{"--encoding=koi8"}, "--encoding wants saved, utf8 or locale, not 'koi8'"},
      {{"--encoding="}, "--encoding wants saved, utf8 or locale, not ''"},
      {{"Иванов", "Петров"}, "unexpected argument 'Петров'"},
      {{"--", "-i", "x"}, "unexpected argument 'x'"},
      {{"--name", "А", "Иванов"}, "--name is given twice, as 'А' and 'Иванов'"},
      {{"--deleted=all"}, "--deleted wants list, skip or only, not 'all'"},
      {{"--color=yes"}, "--color wants auto, always or never, not 'yes'"},
      // Options that contradict each other, in either order.
      {{"--phone", "1", "--phone-start", "2"}, "--phone and --phone-start cannot be given together"},
      {{"--phone-start", "2", "--anywhere"}, "--phone-start and --anywhere cannot be given together"},
      {{"--count", "--limit", "3"},
       "--count counts every matching record: --limit cannot be given with it"},
      {{"--json", "--tsv"}, "--tsv and --json cannot be given together"},
      {{"--json", "--encoding=saved"}, "--json is always UTF-8: --encoding cannot be given with it"},
      // Options that contradict each other, in either order.
      {{"--limit", "3", "--all"}, "--limit and --all cannot be given together"},
      {{"--all", "--limit=3"}, "--limit and --all cannot be given together"},
      {{"--limit", "3", "--limit", "5"}, "--limit is given twice, as '3' and '5'"},
      {{"--limit", "3", "--limit", "x"}, "--limit is given twice, as '3' and 'x'"},
      {{"--sort", "name", "--sort", "phone"}, "--sort is given twice, as 'name' and 'phone'"},
      {{"--name", "А", "--name", "Б"}, "--name is given twice, as 'А' and 'Б'"},
      {{"--phone", "1", "--phone="}, "--phone is given twice, as '1' and ''"},
      {{"-C", "a", "-C", "b"}, "-C is given twice, as 'a' and 'b'"},
      {{"-Ca", "-C", ""}, "-C is given twice, as 'a' and ''"},
      // The first refusal counts; a stray argument comes before a
      // contradiction.
      {{"--limit", "0", "--bogus"}, limit + "'0'"},
      {{"--bogus", "--limit", "0"}, "unknown option --bogus"},
      {{"--limit", "3", "--all", "x", "y"}, "unexpected argument 'y'"},
  };
  for (const Case& c : cases) {
    // These cases have no name, so the joined arguments identify the failing one.
    std::string trace;
    for (const std::string& arg : c.args) trace += arg + " ";
    SCOPED_TRACE(trace);
    const FindCommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, FindAction::kRefuse);
    EXPECT_EQ(line.status, kToolFailure);
    EXPECT_EQ(line.reason, c.reason);
  }
}

// --help and --version end the parse where they stand: what comes before
// them is checked, what comes after them is not.
TEST(FindOptionsTest, HelpAndVersionEndTheParse) {
  struct Case {
    std::vector<std::string> args;
    FindAction action;
  };
  // Conflicts are looked for only after the last option, so "--limit 3 --all --help" still gives
  // the help, while "--limit 0" is refused as soon as it is taken. With "Иванов --version" the
  // option is reached first, because getopt_long moves the word behind it.
  const Case cases[] = {
      {{"--help"}, FindAction::kHelp},
      {{"-h"}, FindAction::kHelp},
      {{"--he"}, FindAction::kHelp},
      {{"--version"}, FindAction::kVersion},
      {{"-V"}, FindAction::kVersion},
      {{"-iV"}, FindAction::kVersion},
      {{"--help", "--version"}, FindAction::kHelp},
      {{"--version", "--help"}, FindAction::kVersion},
      {{"--help", "--bogus"}, FindAction::kHelp},
      {{"--limit", "3", "--all", "--help"}, FindAction::kHelp},
      {{"Иванов", "--version"}, FindAction::kVersion},
      {{"--bogus", "--help"}, FindAction::kRefuse},
      {{"--limit", "0", "--version"}, FindAction::kRefuse},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& arg : c.args) trace += arg + " ";
    SCOPED_TRACE(trace);
    const FindCommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, c.action);
    // Help and version leave the status at its default of 0; only a refusal sets the failure
    // status.
    EXPECT_EQ(line.status, c.action == FindAction::kRefuse ? kToolFailure : 0);
  }
}

// The parser reorders a copy of the arguments, never the caller's.
TEST(FindOptionsTest, LeavesTheArgumentsAsTheyWere) {
  // The word stands before the options, so getopt_long has something to move. The expected reason
  // names 'А' first because the word is taken as a surname only after all options have been read.
  std::vector<std::string> texts = {"zorgul-find", "Иванов", "-i", "--name", "А"};
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  // This copies the pointers, so the comparison below is of addresses in their order, which is
  // what moving arguments would change.
  const std::vector<char*> before = argv;
  EXPECT_EQ(ParseFindCommandLine(argv).reason, "--name is given twice, as 'А' and 'Иванов'");
  EXPECT_EQ(argv, before);
}

// Each row is an option that a user can give: a letter or a name, no name or
// letter twice, and something that it does.
TEST(FindOptionsTest, TheTableNamesEachOptionOnce) {
  std::set<std::string> names;
  std::set<char> letters;
  for (const FindOption& row : FindOptionTable()) {
    // A row without a long name, such as -C, has a null pointer here, from which a string must not
    // be made.
    const std::string name = row.name != nullptr ? row.name : "";
    SCOPED_TRACE(name.empty() ? std::string(1, row.letter) : name);
    EXPECT_TRUE(row.letter != 0 || !name.empty());
    if (!name.empty()) {
      // insert gives false in second when the set already holds the name, which is how a duplicate
      // shows.
      EXPECT_TRUE(names.insert(name).second);
    }
    if (row.letter != 0) {
      EXPECT_TRUE(letters.insert(row.letter).second);
    }
    // The rows for help and version end the parse through their action and have no take. A lookup
    // row without one would be accepted and silently do nothing, since TakeOption skips an empty
    // take.
    EXPECT_EQ(static_cast<bool>(row.take), row.action == FindAction::kLookup);
  }
}
