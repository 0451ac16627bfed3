// zorgul-find: the window's search on the command line. It reads the window's
// inputs from options, runs the directory's own search, sort and save on
// phone.dbf, and writes the rows to standard output in the saved format.
// Option parsing and adapters only: the logic is the directory library's.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "CommandLineText.h"
#include "DirectoryFields.h"
#include "SaveRows.h"
#include "SavingRowStore.h"
#include "SearchCommand.h"
#include "SortRows.h"
#include "StdioSink.h"
#include "TRowTable.h"
#include "TStreamDbf.h"
#include "TSubscriber.h"
#include "TerminalLocale.h"
#include "TerminalProgress.h"
#include "TextEncoding.h"
#include "Utf8Sink.h"
#include "WholeLineSink.h"

namespace {

// The letter that stands for a field option's value in the usage: P for
// --phone.
std::string ValueLetter(const DirectoryField& field) {
  const auto first = static_cast<unsigned char>(field.option[0]);
  return std::string(1, static_cast<char>(std::toupper(first)));
}

// One line of the usage's option list: the option in a column of its own.
std::string OptionLine(const std::string& option, const std::string& help) {
  std::string line = "  " + option;
  line.append(option.size() < 16 ? 16 - option.size() : 1, ' ');
  return line + help + "\n";
}

// The usage. Its field options, what it says of them and the columns of
// --sort come from the directory's field table.
std::string UsageText() {
  const std::string start = "Usage: zorgul-find ";
  std::vector<std::string> synopsis = {"[-C DIR]"};
  for (const DirectoryField& field : kDirectoryFields) {
    synopsis.push_back(std::string("[--") + field.option + " " + ValueLetter(field) + "]");
  }
  synopsis.insert(synopsis.end(), {"[--limit N | --all]", "[--sort COLUMN]", "[--utf8]"});
  const std::string phoneWidth = std::to_string(kDirectoryFields[TSubscriber::kPhone].width);

  std::string text = start + WrappedItems(synopsis, start.size()) + "\n";
  text +=
      "Lists the subscribers of the directory table phone.dbf (in the current\n"
      "folder, or in DIR) exactly as the window's \"Поиск\" does: every record whose\n"
      "fields begin with the texts given, byte for byte (case counts), in record\n"
      "order. The phone is matched against the whole " +
      phoneWidth + "-byte phone field, with\n"
      "spaces in front as the field holds it. Texts are taken in the locale's\n"
      "encoding (UTF-8 where the locale is C or POSIX, or none is set) and looked\n"
      "up in Windows-1251.\n"
      "\n";
  text += OptionLine("-C DIR", "the folder that holds phone.dbf");
  for (const DirectoryField& field : kDirectoryFields) {
    text += OptionLine(std::string("--") + field.option + " " + ValueLetter(field),
                       field.optionHelp);
  }
  text += OptionLine("--limit N", "at most N rows (default 257, as the window shows)");
  text += OptionLine("--all", "every matching row");
  // The columns start a line of their own, so that the text around them keeps
  // its breaks whatever their number.
  text += OptionLine("--sort COLUMN",
                     "sort the rows as a click on the window's column header does:");
  text += std::string(18, ' ') + FieldNames(&DirectoryField::option, " or ").Data() +
          " (the window's sort takes\n"
          "                  time growing with the square of the rows: meant for\n"
          "                  hundreds of rows, slow for hundreds of thousands)\n";
  text += OptionLine("--utf8", "write the lines in UTF-8 for a terminal");
  text += OptionLine("--help", "this text");
  text +=
      "\n"
      "Output: the bytes that the window's \"Сохранить\" writes for the same rows:\n"
      "one line per row, each cell followed by two spaces, lines ended by CR LF,\n"
      "Windows-1251 (UTF-8 with --utf8).\n"
      "Exit status: 0 when rows were found, 1 when none, 2 on an error.\n";
  return text;
}

// Tables of at least this many records show a progress line on a terminal.
constexpr std::uint32_t kLongScanRecords = 1000000;

struct FindOptions {
  std::string directory;
  const char* inputs[TSubscriber::kFieldCount] = {};  // in field order; null: not given
  std::uint32_t maxRows = kMaxResultRows;             // 0: every row
  int sortColumn = -1;                                // -1: no sort
  bool utf8 = false;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "zorgul-find: %s\n", message.c_str());
  return 2;
}

int FailUsage(const std::string& message) {
  std::fprintf(stderr, "zorgul-find: %s\nTry 'zorgul-find --help'.\n", message.c_str());
  return 2;
}

// Parses the command line into options. Returns -1 to go on, otherwise the
// exit status (0 after --help).
int ParseOptions(int argc, char** argv, FindOptions& options) {
  // The fields' options first, in field order, each with kFirstLongOption
  // plus its field's index as its value; the other long-only values after
  // them. From kFirstLongOption on, so that an error can tell them from a
  // short option's character.
  constexpr int kFieldOption = kFirstLongOption;
  enum {
    kLimit = kFieldOption + static_cast<int>(TSubscriber::kFieldCount),
    kAll,
    kSort,
    kUtf8,
    kHelp
  };
  static const std::vector<option> kOptions = [] {
    std::vector<option> all;
    for (const DirectoryField& field : kDirectoryFields) {
      const int value = kFieldOption + static_cast<int>(field.key);
      all.push_back({field.option, required_argument, nullptr, value});
    }
    all.insert(all.end(), {
                              {"limit", required_argument, nullptr, kLimit},
                              {"all", no_argument, nullptr, kAll},
                              {"sort", required_argument, nullptr, kSort},
                              {"utf8", no_argument, nullptr, kUtf8},
                              {"help", no_argument, nullptr, kHelp},
                              {nullptr, 0, nullptr, 0},
                          });
    return all;
  }();
  opterr = 0;
  for (;;) {
    const int option = getopt_long(argc, argv, ":C:h", kOptions.data(), nullptr);
    if (option == -1) break;
    if (option >= kFieldOption && option < kLimit) {
      options.inputs[option - kFieldOption] = optarg;
      continue;
    }
    switch (option) {
      case 'C':
        options.directory = optarg;
        break;
      case kLimit: {
        char* end = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(optarg, &end, 10);
        if (*optarg < '1' || *optarg > '9' || *end != '\0' || errno != 0 || value > 0xFFFFFFFFull) {
          return FailUsage(std::string("--limit wants a number from 1 to 4294967295, not '") +
                           optarg + "'");
        }
        options.maxRows = static_cast<std::uint32_t>(value);
        break;
      }
      case kAll:
        options.maxRows = 0;
        break;
      case kSort: {
        const std::uint32_t column = FieldOfOption(optarg);
        if (column >= TSubscriber::kFieldCount) {
          return FailUsage(std::string("--sort wants ") +
                           FieldNames(&DirectoryField::option, " or ").Data() + ", not '" + optarg +
                           "'");
        }
        options.sortColumn = static_cast<int>(column);
        break;
      }
      case kUtf8:
        options.utf8 = true;
        break;
      case kHelp: case 'h':
        std::fputs(UsageText().c_str(), stdout);
        return 0;
      case ':':
        return FailUsage("option " + RefusedOption(optopt, argv[optind - 1]) + " wants a value");
      default:
        return FailUsage("unknown option " + RefusedOption(optopt, argv[optind - 1]));
    }
  }
  if (optind < argc) return FailUsage(std::string("unexpected argument '") + argv[optind] + "'");
  return -1;
}

// Opens the table and checks that it fits; on failure the message names path
// and says what is wrong with it, as the table reader or the directory's rule
// gives it.
bool OpenTable(TStreamDbf& table, const std::string& path, std::string& error) {
  TString reason;
  if (!OpenDirectoryTable(table, TString(path.c_str()), reason)) return true;
  error = path + ": " + reason.Data();
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const TerminalLocale locale = SetTerminalLocale();
  FindOptions options;
  if (const int status = ParseOptions(argc, argv, options); status >= 0) return status;
  if (!locale.warning.empty()) std::fprintf(stderr, "zorgul-find: warning: %s\n", locale.warning.c_str());

  // The query, as the window takes it from its inputs.
  TSubscriber query;
  const char* codeset = locale.codeset.c_str();
  for (const DirectoryField& field : kDirectoryFields) {
    const char* input = options.inputs[field.key];
    if (input == nullptr) continue;
    std::string text;
    std::string error;
    if (!ToDirectoryText(input, codeset, text, error)) {
      return Fail(std::string("--") + field.option + ": " + error);
    }
    query.Value(field.key).Assign(text.c_str());
  }
  AlignQuery(query);

  const std::string path = options.directory.empty() ? "phone.dbf" : options.directory + "/phone.dbf";
  TStreamDbf table;
  std::string error;
  if (!OpenTable(table, path, error)) return Fail(error);
  if (const TString cut = CutTableWarning(table); cut.Length() > 0) {
    std::fprintf(stderr, "zorgul-find: warning: %s: %s\n", path.c_str(), cut.Data());
  }

  // The progress line goes to standard error on a terminal. When the rows go
  // to the same terminal, they go out in whole lines, each after the
  // progress line was cleared, so that the two never share a line.
  const bool showProgress = isatty(STDERR_FILENO) == 1 && table.RecordCount >= kLongScanRecords;
  const bool sharedTerminal = showProgress && SameTerminal(STDOUT_FILENO, STDERR_FILENO);
  TerminalProgress progress(stderr, showProgress);
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  StdioSink stdoutSink(stdout);
  WholeLineSink lineSink(stdoutSink, progress);
  TByteSink& rowsOut = sharedTerminal ? static_cast<TByteSink&>(lineSink) : stdoutSink;
  Utf8Sink utf8Sink(rowsOut);
  TByteSink& out = options.utf8 ? static_cast<TByteSink&>(utf8Sink) : rowsOut;

  std::uint32_t found = 0;
  bool written = true;
  if (options.sortColumn >= 0) {
    // The sort needs every row at hand.
    TRowTable rows;
    found = RunSearch(table, query, rows, progress, options.maxRows);
    progress.Finish();
    SortRows(rows, static_cast<std::uint32_t>(options.sortColumn));
    written = SaveRows(rows, out);
  } else {
    // Unsorted rows are written as they are found, so that no number of rows
    // fills the memory; the first failed write ends the search.
    SavingRowStore rows(out);
    found = RunSearch(table, query, rows, progress, options.maxRows);
    progress.Finish();
    written = rows.Ok();
  }
  if (options.utf8 && !utf8Sink.Flush()) written = false;
  if (sharedTerminal && !lineSink.Flush()) written = false;
  if (!stdoutSink.Flush() || !written) {
    const int error = stdoutSink.Error() != 0 ? stdoutSink.Error() : EIO;
    return Fail(std::string("standard output: cannot be written: ") + std::strerror(error));
  }
  return found > 0 ? 0 : 1;
}
