// The options of zorgul-find and the parsing of its command line into them,
// in process: the parser neither prints nor ends anything; it gives the
// options, or what ends the run instead (--help, --version, a refused command
// line) with the exit status. One table (FindOptionTable) lists every option,
// its names, its value and what it sets; the parser, its long options and the
// shell completion are made from it, so that a new option is a row there and
// a member of FindOptions. The parser uses getopt_long's global state: call it
// from one thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "directory/SearchCommand.h"
#include "directory/TSubscriber.h"
#include "stream/SearchRules.h"
#include "tools/lookup/FindChoices.h"
#include "tools/lookup/OutputEncoding.h"
#include "tools/lookup/RowOutput.h"

// What the command line asks of the lookup.
struct FindOptions {
  // -C: the folder that holds phone.dbf; empty when none is given (as also
  // for an empty -C), and the launcher's rules choose it (LookupFolder.h).
  std::string directory;
  // --phone, --name (or the word given without an option), ...: the texts
  // given, in field order, as they were typed (in the terminal's encoding);
  // none for a field not given. --phone-start gives the phone's.
  std::array<std::optional<std::string>, TSubscriber::kFieldCount> inputs;
  bool phone_start = false;                  // --phone-start: the phone's text is the start of the number
  bool anywhere = false;                     // --anywhere: each text anywhere inside its field
  bool ignore_case = false;                  // -i: letters compared through the fold
  std::uint32_t max_rows = kMaxResultRows;   // --limit; 0 (--all): every row
  std::optional<std::uint32_t> sort_column;  // --sort: the field whose column orders the rows
  RowLayout layout = RowLayout::kSaved;      // --tsv: RowLayout::kTsv; --json: kJson
  bool nul_ends = false;                     // -0: rows ended by a NUL
  // --encoding, --utf8 (the last one given counts); none: as the run
  // chooses for the layout.
  std::optional<OutputEncoding> encoding;
  bool count = false;  // -c: the number of matching records instead of the rows
  bool quiet = false;  // -q: nothing written; the exit status answers
  TDeletedRecords deleted = TDeletedRecords::kList;  // --deleted
  FindColor color = FindColor::kAuto;                // --color (the last one given counts)
  bool list_streets = false;                         // --list-streets: the street list instead
};

// What the command line makes the run do.
enum class FindAction {
  kLookup,   // the lookup, with the options
  kHelp,     // the usage on standard output (FindUsageText)
  kVersion,  // the version on standard output
  kRefuse,   // the reason on standard error, with the hint of --help
};

// The outcome of a parse.
struct FindCommandLine {
  FindAction action = FindAction::kLookup;
  FindOptions options;  // for kLookup; what was taken so far otherwise
  // For kRefuse, why, in the user's language ("unknown option --surname"),
  // in UTF-8: an argument stands in it as SystemText takes it.
  std::string reason;
  // The exit status when the action is not kLookup: 0 after --help and
  // --version, kToolFailure for a refused command line.
  int status = 0;
};

// How an option takes a value.
enum class FindOptionValue {
  kNone,  // none
  // One value; the option given again with another value is refused, since
  // no order of the two says which was meant.
  kOnce,
  kLast,  // one value; of several, the last one counts
};

// One option of the lookup.
struct FindOption {
  char letter = 0;             // the short option ('i' for -i); 0 for none
  const char* name = nullptr;  // the long option without "--"; null for none
  FindOptionValue value = FindOptionValue::kNone;
  // kLookup: the option is taken into the options by take; kHelp and
  // kVersion end the parse where they stand, with that action.
  FindAction action = FindAction::kLookup;
  // Takes the option, with its value (null for kNone), into options; gives
  // the reason when the value is refused, none when it was taken.
  std::function<std::optional<std::string>(const char* value, FindOptions& options)> take;
};

// Every option, in the order in which the usage and the completion list
// them: -C, the fields' options in field order (each with its short letter,
// FieldLetter), then the others. Built on the first call; the texts of its
// reasons are translated when they are given.
const std::vector<FindOption>& FindOptionTable();

// The short option of the field of index key: -p (phone), -N (name), -S
// (street), -D (house: «дом»), -K (flat: «квартира»). Each is free in grep,
// whose -n, -s, -h, -H and -F a user of it may reach for with other
// meanings, so that no habit of grep's asks for a field by mistake.
char FieldLetter(std::uint32_t key);

// Parses the command line argv (argv[0] the program's name, as main has it;
// the array is left as it is) as getopt_long reads it: options and their
// values in any order, a long option by any unambiguous start of its name.
// The first option that is refused, or the first --help or --version, ends
// the parse there; then a word that is no option is the start of the
// surname, as --name gives it, and a second such word is refused; and so are
// options that cannot be given together (--limit and --all).
FindCommandLine ParseFindCommandLine(std::span<char* const> argv);
