// The lookup's table of options and the parser made from it: getopt_long's
// long options and short letters come from the table's rows, and each option
// that getopt_long gives is checked (a value given twice), then taken by its
// row.
#include "tools/lookup/FindOptions.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <utility>

#include "directory/DirectoryFields.h"
#include "tools/terminal/CommandLineText.h"
#include "tools/terminal/TextEncoding.h"
#include "tools/terminal/ToolMain.h"
#include "tools/terminal/Translation.h"

namespace {

using Reason = std::optional<std::string>;

Reason TakeLimit(const char* value, FindOptions& options) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long number = std::strtoull(value, &end, 10);
  if (*value < '1' || *value > '9' || *end != '\0' || errno != 0 || number > 0xFFFFFFFFull) {
    return Substituted(Translated("--limit wants a number from 1 to 4294967295, not '%s'"),
                       {SystemText(value)});
  }
  options.max_rows = static_cast<std::uint32_t>(number);
  return std::nullopt;
}

Reason TakeSort(const char* value, FindOptions& options) {
  const std::uint32_t column = FieldOfOption(value);
  if (column >= TSubscriber::kFieldCount) {
    return Substituted(
        Translated("--sort wants %s, not '%s'"),
        {FieldNames(&DirectoryField::option, Translated(" or ")).Data(), SystemText(value)});
  }
  options.sort_column = column;
  return std::nullopt;
}

Reason TakeEncoding(const char* value, FindOptions& options) {
  options.encoding = OutputEncodingOfName(value);
  if (!options.encoding) {
    return Substituted(Translated("--encoding wants saved, utf8 or locale, not '%s'"),
                       {SystemText(value)});
  }
  return std::nullopt;
}

// The names of choices, as a usage lists them: "list, skip or only".
template <typename Value>
std::string ChoiceNames(std::span<const NamedChoice<Value>> choices) {
  std::string names;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) names += i + 1 == choices.size() ? Translated(" or ") : ", ";
    names += choices[i].name;
  }
  return names;
}

Reason TakeDeleted(const char* value, FindOptions& options) {
  const std::optional<TDeletedRecords> deleted = ChoiceOfName<TDeletedRecords>(kDeletedChoices, value);
  if (!deleted) {
    return Substituted(Translated("--deleted wants %s, not '%s'"),
                       {ChoiceNames<TDeletedRecords>(kDeletedChoices), value});
  }
  options.deleted = *deleted;
  return std::nullopt;
}

Reason TakeColor(const char* value, FindOptions& options) {
  const std::optional<FindColor> color = ChoiceOfName<FindColor>(kFindColors, value);
  if (!color) {
    return Substituted(Translated("--color wants %s, not '%s'"),
                       {ChoiceNames<FindColor>(kFindColors), value});
  }
  options.color = *color;
  return std::nullopt;
}

// The short options of the fields, in field order.
constexpr char kFieldLetters[] = {'p', 'N', 'S', 'D', 'K'};
static_assert(std::size(kFieldLetters) == TSubscriber::kFieldCount,
              "each field of TSubscriber has its short option");

// The row of a field's option: its value is the field's input.
FindOption FieldOption(const DirectoryField& field) {
  return {.letter = kFieldLetters[field.key],
          .name = field.option,
          .value = FindOptionValue::kOnce,
          .take = [key = field.key](const char* value, FindOptions& options) -> Reason {
            options.inputs[key] = value;
            return std::nullopt;
          }};
}

// Options that cannot be given together, by their long names, and the reason
// that refuses them.
struct FindConflict {
  const char* first;
  const char* second;
  const char* (*reason)();
};

constexpr FindConflict kConflicts[] = {
    {"limit", "all", [] { return Translated("--limit and --all cannot be given together"); }},
    {"phone", "phone-start",
     [] { return Translated("--phone and --phone-start cannot be given together"); }},
    {"phone-start", "anywhere",
     [] { return Translated("--phone-start and --anywhere cannot be given together"); }},
    {"count", "limit",
     [] { return Translated("--count counts every matching record: --limit cannot be given with it"); }},
    {"tsv", "json", [] { return Translated("--tsv and --json cannot be given together"); }},
    {"json", "encoding",
     [] { return Translated("--json is always UTF-8: --encoding cannot be given with it"); }},
};

// getopt_long's table: each row with a long name, in the table's order, its
// value kFirstLongOption plus the row's index, so that an error can tell it
// from a short option's character.
std::vector<option> LongOptions(const std::vector<FindOption>& table) {
  std::vector<option> options;
  for (std::size_t row = 0; row < table.size(); ++row) {
    if (table[row].name == nullptr) continue;
    const int has_arg = table[row].value == FindOptionValue::kNone ? no_argument : required_argument;
    options.push_back({table[row].name, has_arg, nullptr, kFirstLongOption + static_cast<int>(row)});
  }
  options.push_back({nullptr, 0, nullptr, 0});
  return options;
}

// getopt_long's short options: each row's letter, followed by a colon when it
// takes a value, after the colon that makes a missing value ':' rather than
// '?'.
std::string ShortOptions(const std::vector<FindOption>& table) {
  std::string letters = ":";
  for (const FindOption& row : table) {
    if (row.letter == 0) continue;
    letters += row.letter;
    if (row.value != FindOptionValue::kNone) letters += ':';
  }
  return letters;
}

// The row of what getopt_long gave: a row's long value or its letter; none
// for anything else ('?', ':').
std::optional<std::size_t> RowOf(const std::vector<FindOption>& table, int given) {
  if (given >= kFirstLongOption) return static_cast<std::size_t>(given - kFirstLongOption);
  for (std::size_t row = 0; row < table.size(); ++row) {
    if (table[row].letter != 0 && table[row].letter == given) return row;
  }
  return std::nullopt;
}

// The row whose long name is name; table.size() for none.
std::size_t RowNamed(const std::vector<FindOption>& table, std::string_view name) {
  for (std::size_t row = 0; row < table.size(); ++row) {
    if (table[row].name != nullptr && table[row].name == name) return row;
  }
  return table.size();
}

// Whether the row whose long name is name was given.
bool Given(const std::vector<FindOption>& table, const std::vector<std::optional<std::string>>& given,
           std::string_view name) {
  const std::size_t row = RowNamed(table, name);
  return row < table.size() && given[row].has_value();
}

FindCommandLine Refused(std::string reason) {
  FindCommandLine line;
  line.action = FindAction::kRefuse;
  line.reason = std::move(reason);
  line.status = kToolFailure;
  return line;
}

// The option of row as a user writes it: "--limit", or "-C" for one without
// a long name.
std::string OptionName(const FindOption& row) {
  return row.name != nullptr ? std::string("--") + row.name : std::string("-") + row.letter;
}

// Takes one option of row, with value (null for none), into options. first
// is the row's first value (empty for none), kept so that a second, different
// value of a kOnce option is refused; it is set for every option given.
Reason TakeOption(const FindOption& row, const char* value, std::optional<std::string>& first,
                  FindOptions& options) {
  const std::string text = value != nullptr ? value : "";
  if (row.value == FindOptionValue::kOnce && first && *first != text) {
    return Substituted(Translated("%s is given twice, as '%s' and '%s'"),
                       {OptionName(row), SystemText(*first), SystemText(text)});
  }
  if (!first) first = text;
  return row.take ? row.take(value, options) : std::nullopt;
}

// The reason of the first pair of kConflicts that was given, by the first
// values of the table's rows.
Reason Conflict(const std::vector<FindOption>& table,
                const std::vector<std::optional<std::string>>& given) {
  for (const FindConflict& conflict : kConflicts) {
    if (Given(table, given, conflict.first) && Given(table, given, conflict.second))
      return conflict.reason();
  }
  return std::nullopt;
}

}  // namespace

char FieldLetter(std::uint32_t key) { return key < TSubscriber::kFieldCount ? kFieldLetters[key] : '\0'; }

const std::vector<FindOption>& FindOptionTable() {
  static const std::vector<FindOption> kTable = [] {
    // A second, different folder is refused: neither of the two would be
    // more meant than the other.
    std::vector<FindOption> rows = {
        {.letter = 'C',
         .value = FindOptionValue::kOnce,
         .take = [](const char* value, FindOptions& options) -> Reason {
           options.directory = value;
           return std::nullopt;
         }},
    };
    for (const DirectoryField& field : kDirectoryFields) rows.push_back(FieldOption(field));
    const auto set = [](auto member, auto to) {
      return [member, to](const char*, FindOptions& options) -> Reason {
        options.*member = to;
        return std::nullopt;
      };
    };
    rows.insert(
        rows.end(),
        {
            {.name = "phone-start",
             .value = FindOptionValue::kOnce,
             .take = [](const char* value, FindOptions& options) -> Reason {
               options.inputs[TSubscriber::kPhone] = value;
               options.phone_start = true;
               return std::nullopt;
             }},
            {.name = "anywhere", .take = set(&FindOptions::anywhere, true)},
            {.letter = 'i', .name = "ignore-case", .take = set(&FindOptions::ignore_case, true)},
            {.name = "deleted", .value = FindOptionValue::kOnce, .take = TakeDeleted},
            {.name = "limit", .value = FindOptionValue::kOnce, .take = TakeLimit},
            {.name = "all", .take = set(&FindOptions::max_rows, std::uint32_t{0})},
            {.name = "sort", .value = FindOptionValue::kOnce, .take = TakeSort},
            {.letter = 'c', .name = "count", .take = set(&FindOptions::count, true)},
            {.letter = 'q', .name = "quiet", .take = set(&FindOptions::quiet, true)},
            {.name = "tsv", .take = set(&FindOptions::layout, RowLayout::kTsv)},
            {.name = "json", .take = set(&FindOptions::layout, RowLayout::kJson)},
            {.letter = '0', .name = "null", .take = set(&FindOptions::nul_ends, true)},
            {.name = "encoding", .value = FindOptionValue::kLast, .take = TakeEncoding},
            {.name = "utf8", .take = set(&FindOptions::encoding, std::optional(OutputEncoding::kUtf8))},
            {.name = "color", .value = FindOptionValue::kLast, .take = TakeColor},
            {.name = "list-streets", .take = set(&FindOptions::list_streets, true)},
            {.letter = 'h', .name = "help", .action = FindAction::kHelp, .take = nullptr},
            {.letter = 'V', .name = "version", .action = FindAction::kVersion, .take = nullptr},
        });
    return rows;
  }();
  return kTable;
}

FindCommandLine ParseFindCommandLine(std::span<char* const> argv) {
  const std::vector<FindOption>& table = FindOptionTable();
  static const std::vector<option> kLongOptions = LongOptions(table);
  static const std::string kShortOptions = ShortOptions(table);
  // getopt_long moves the options before the other arguments: it works on a
  // copy of the array.
  std::vector<char*> arguments(argv.begin(), argv.end());
  arguments.push_back(nullptr);
  const int argc = static_cast<int>(argv.size());
  // The first value of each row given, for the checks of kOnce and of
  // kConflicts.
  std::vector<std::optional<std::string>> given(table.size());
  FindCommandLine line;
  // 0 makes getopt_long start afresh, whatever an earlier parse left.
  optind = 0;
  opterr = 0;
  for (;;) {
    const int got =
        getopt_long(argc, arguments.data(), kShortOptions.c_str(), kLongOptions.data(), nullptr);
    if (got == -1) break;
    const std::optional<std::size_t> row = RowOf(table, got);
    if (!row) {
      const std::string refused =
          SystemText(RefusedOption(optopt, arguments[static_cast<std::size_t>(optind) - 1]));
      return Refused(got == ':' ? Substituted(Translated("option %s wants a value"), {refused})
                                : Substituted(Translated("unknown option %s"), {refused}));
    }
    // optarg says nothing after an option that takes no value.
    const char* value = table[*row].value == FindOptionValue::kNone ? nullptr : optarg;
    if (Reason reason = TakeOption(table[*row], value, given[*row], line.options)) {
      return Refused(std::move(*reason));
    }
    if (table[*row].action != FindAction::kLookup) {
      line.action = table[*row].action;
      return line;
    }
  }
  // A word without an option is the start of the surname, as --name's
  // value; a second one, or one beside another --name, is refused.
  if (optind < argc) {
    const std::size_t name = RowNamed(table, kDirectoryFields[TSubscriber::kSurname].option);
    if (Reason reason = TakeOption(table[name], arguments[static_cast<std::size_t>(optind)], given[name],
                                   line.options)) {
      return Refused(std::move(*reason));
    }
    if (optind + 1 < argc) {
      return Refused(Substituted(Translated("unexpected argument '%s'"),
                                 {SystemText(arguments[static_cast<std::size_t>(optind) + 1])}));
    }
  }
  if (Reason reason = Conflict(table, given)) return Refused(std::move(*reason));
  return line;
}
