// zorgul-find: the window's search on the command line. It reads the five
// inputs from options, runs the directory's own search, sort and save on
// phone.dbf, and writes the rows to standard output in the saved format.
// Option parsing and adapters only: the logic is the directory library's.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <string>
#include <unistd.h>

#include "CommandLineText.h"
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

constexpr const char* kUsage =
    "Usage: zorgul-find [-C DIR] [--phone P] [--name N] [--street S] [--house H]\n"
    "                   [--flat F] [--limit N | --all] [--sort COLUMN] [--utf8]\n"
    "Lists the subscribers of the directory table phone.dbf (in the current\n"
    "folder, or in DIR) exactly as the window's \"Поиск\" does: every record whose\n"
    "fields begin with the texts given, byte for byte (case counts), in record\n"
    "order. The phone is matched against the whole 8-byte phone field, with\n"
    "spaces in front as the field holds it. Texts are taken in the locale's\n"
    "encoding (UTF-8 where the locale is C or POSIX, or none is set) and looked\n"
    "up in Windows-1251.\n"
    "\n"
    "  -C DIR          the folder that holds phone.dbf\n"
    "  --phone P       the phone number\n"
    "  --name N        the start of the surname with initials (\"Иванова А.\")\n"
    "  --street S      the start of the street\n"
    "  --house H       the start of the house number\n"
    "  --flat F        the start of the flat number\n"
    "  --limit N       at most N rows (default 257, as the window shows)\n"
    "  --all           every matching row\n"
    "  --sort COLUMN   sort the rows as a click on the window's column header does:\n"
    "                  phone, name, street, house or flat (the window's sort takes\n"
    "                  time growing with the square of the rows: meant for\n"
    "                  hundreds of rows, slow for hundreds of thousands)\n"
    "  --utf8          write the lines in UTF-8 for a terminal\n"
    "  --help          this text\n"
    "\n"
    "Output: the bytes that the window's \"Сохранить\" writes for the same rows:\n"
    "one line per row, each cell followed by two spaces, lines ended by CR LF,\n"
    "Windows-1251 (UTF-8 with --utf8).\n"
    "Exit status: 0 when rows were found, 1 when none, 2 on an error.\n";

// Tables of at least this many records show a progress line on a terminal.
constexpr std::uint32_t kLongScanRecords = 1000000;

constexpr const char* kColumnNames[TSubscriber::kFieldCount] = {"phone", "name", "street",
                                                                "house", "flat"};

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
  // The inputs first, in field order; long-only values from kFirstLongOption
  // on, so that an error can tell them from a short option's character.
  enum { kPhone = kFirstLongOption, kName, kStreet, kHouse, kFlat, kLimit, kAll, kSort, kUtf8, kHelp };
  static const option kOptions[] = {
      {"phone", required_argument, nullptr, kPhone},
      {"name", required_argument, nullptr, kName},
      {"street", required_argument, nullptr, kStreet},
      {"house", required_argument, nullptr, kHouse},
      {"flat", required_argument, nullptr, kFlat},
      {"limit", required_argument, nullptr, kLimit},
      {"all", no_argument, nullptr, kAll},
      {"sort", required_argument, nullptr, kSort},
      {"utf8", no_argument, nullptr, kUtf8},
      {"help", no_argument, nullptr, kHelp},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;
  for (;;) {
    const int option = getopt_long(argc, argv, ":C:h", kOptions, nullptr);
    if (option == -1) break;
    switch (option) {
      case kPhone: case kName: case kStreet: case kHouse: case kFlat:
        options.inputs[option - kPhone] = optarg;
        break;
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
      case kSort:
        options.sortColumn = -1;
        for (std::uint32_t i = 0; i < TSubscriber::kFieldCount; ++i) {
          if (std::strcmp(optarg, kColumnNames[i]) == 0) options.sortColumn = static_cast<int>(i);
        }
        if (options.sortColumn < 0) {
          return FailUsage(std::string("--sort wants phone, name, street, house or flat, not '") +
                           optarg + "'");
        }
        break;
      case kUtf8:
        options.utf8 = true;
        break;
      case kHelp: case 'h':
        std::fputs(kUsage, stdout);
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

// Why a table that does not fit the directory's record was refused.
std::string MisfitReason(const TStreamDbf& table) {
  if (table.Fields.Count > TSubscriber::kFieldCount) {
    return "it has " + std::to_string(table.Fields.Count) + " fields";
  }
  for (std::uint32_t i = 0; i < table.Fields.Count; ++i) {
    const TDbfField& field = *table.Fields.Get(i);
    if (field.Type != TDbfField::kCharacter) {
      const char type = static_cast<char>(field.Type);
      // The name is the damaged file's bytes: shown escaped, never sent raw to
      // a terminal.
      return "field " + std::to_string(i + 1) + " (" + PrintableBytes(field.Name.Data()) +
             ") is of type '" +
             (type >= 0x21 && type <= 0x7E ? std::string(1, type) : "?") +
             "', not a character field";
    }
  }
  return "its fields are not the directory's";
}

// Opens the table and checks that it fits; on failure the message names path
// and says what is wrong with it.
bool OpenTable(TStreamDbf& table, const std::string& path, std::string& error) {
  if (table.Open(TString(path.c_str()), false)) {
    // Open does not say why; a plain open of the file tells a file that
    // cannot be had from one that is not a table.
    TStreamFile probe;
    const std::uint32_t code = probe.OpenRead(TString(path.c_str()));
    if (code == EWOULDBLOCK) {
      error = path + ": cannot be opened: it is held by another program";
    } else if (code != 0) {
      error = path + ": cannot be opened: " + std::strerror(static_cast<int>(code));
    } else {
      error = path + ": is damaged: not a dBase III table that can be read";
    }
    return false;
  }
  if (!FitsDirectory(table)) {
    error = path + ": does not fit the directory's five character fields (phone, name, " +
            "street, house, flat): " + MisfitReason(table);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const TerminalLocale locale = SetTerminalLocale();
  FindOptions options;
  if (const int status = ParseOptions(argc, argv, options); status >= 0) return status;
  if (!locale.warning.empty()) std::fprintf(stderr, "zorgul-find: warning: %s\n", locale.warning.c_str());

  // The query, as the window takes it from its five inputs.
  TSubscriber query;
  const char* codeset = locale.codeset.c_str();
  static const char* const kOptionNames[TSubscriber::kFieldCount] = {
      "--phone", "--name", "--street", "--house", "--flat"};
  for (std::uint32_t i = 0; i < TSubscriber::kFieldCount; ++i) {
    if (options.inputs[i] == nullptr) continue;
    std::string text;
    std::string error;
    if (!ToDirectoryText(options.inputs[i], codeset, text, error)) {
      return Fail(std::string(kOptionNames[i]) + ": " + error);
    }
    query.Value(i).Assign(text.c_str());
  }
  AlignPhone(query.Phone);

  const std::string path = options.directory.empty() ? "phone.dbf" : options.directory + "/phone.dbf";
  TStreamDbf table;
  std::string error;
  if (!OpenTable(table, path, error)) return Fail(error);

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
  if (options.utf8 && !utf8Sink.Ok()) return Fail("the C library cannot convert Windows-1251 to UTF-8");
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
