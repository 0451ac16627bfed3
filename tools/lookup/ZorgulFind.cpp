// zorgul-find: the window's search on the command line. It reads the window's
// inputs from options, runs the directory's own search, sort and save on
// phone.dbf, and writes the rows to standard output in the saved format (or
// as tab-separated values), in the saved bytes or converted for a terminal.
// Option parsing and adapters only: the logic is the directory library's.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "CodesetSink.h"
#include "CommandLineText.h"
#include "ControlEscapes.h"
#include "DirectoryFields.h"
#include "RowOutput.h"
#include "SaveRows.h"
#include "SavingRowStore.h"
#include "SearchCommand.h"
#include "SortRows.h"
#include "StdioSink.h"
#include "TRowTable.h"
#include "TStreamDbf.h"
#include "TerminalCells.h"
#include "TSubscriber.h"
#include "Terminal.h"
#include "TerminalProgress.h"
#include "TextEncoding.h"
#include "ToolMain.h"
#include "Utf8Sink.h"
#include "WholeLineSink.h"

namespace {

// The letter that stands for a field option's value in the usage: P for
// --phone.
std::string ValueLetter(const DirectoryField& field) {
  const auto first = static_cast<unsigned char>(field.option[0]);
  return std::string(1, static_cast<char>(std::toupper(first)));
}

// One entry of the usage's option list: the option in a column of its own,
// its help wrapped beside it.
std::string OptionLine(const std::string& option, const std::string& help) {
  constexpr std::size_t kHelpColumn = 18;
  std::string line = "  " + option;
  line.append(line.size() < kHelpColumn ? kHelpColumn - line.size() : 1, ' ');
  return line + WrappedItems(Words(help), line.size()) + "\n";
}

// The usage. Its field options, what it says of them, the columns of --sort
// and the names of the TSV header come from the directory's field table.
std::string UsageText() {
  const std::string start = "Usage: zorgul-find ";
  std::vector<std::string> synopsis = {"[-C DIR]"};
  for (const DirectoryField& field : kDirectoryFields) {
    synopsis.push_back(std::string("[--") + field.option + " " + ValueLetter(field) + "]");
  }
  synopsis.insert(synopsis.end(), {"[--limit N | --all]", "[--sort COLUMN]", "[--tsv]", "[-0]",
                                   "[--encoding saved|utf8|locale]"});
  const std::string phoneWidth = std::to_string(kDirectoryFields[TSubscriber::kPhone].width);
  const std::string names = FieldNames(&DirectoryField::option, " and ").Data();

  std::string text = start + WrappedItems(synopsis, start.size()) + "\n";
  text += "       zorgul-find --help | --version\n";
  text +=
      "Lists the subscribers of the directory table phone.dbf (in the current\n"
      "folder, or in DIR) exactly as the window's \"Поиск\" does: every record whose\n"
      "fields begin with the texts given, byte for byte (case counts), in record\n"
      "order. The phone is matched against the whole " +
      phoneWidth + "-byte phone field, with\n"
      "spaces in front as the field holds it. Texts are taken in the terminal's\n"
      "encoding (UTF-8 in the C or POSIX locale) and looked up in Windows-1251.\n"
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
  text += OptionLine("--tsv",
                     "tab-separated values for scripts instead of the saved lines: a header "
                     "line of the column names (" + names + "), then one line per row, "
                     "the cells separated by a tab, lines ended by LF, in UTF-8 unless "
                     "--encoding is given; a tab, LF, CR or backslash in a cell is written "
                     "as \\t, \\n, \\r or \\\\");
  text += OptionLine("-0, --null",
                     "end each line (and the header of --tsv) with a NUL instead of CR LF "
                     "(--tsv: LF), for xargs -0");
  text += OptionLine("--encoding E",
                     "the encoding of the output: saved (the table's own Windows-1251 bytes, "
                     "as \"Сохранить\" writes them), utf8, or locale (the terminal's, with ? "
                     "for a character that it lacks)");
  text += OptionLine("--utf8", "the same as --encoding utf8");
  text += OptionLine("-h, --help", "this text");
  text += OptionLine("-V, --version", "the version");
  text +=
      "\n"
      "Output: the bytes that the window's \"Сохранить\" writes for the same rows:\n"
      "one line per row, each cell followed by two spaces, lines ended by CR LF.\n"
      "On a terminal they are written in the terminal's encoding; to a file or a\n"
      "pipe as the saved bytes, Windows-1251, unless --encoding says otherwise.\n"
      "Exit status: 0 when rows were found, 1 when none, 2 on an error.\n";
  return text;
}

// Tables of at least this many records show a progress line on a terminal.
constexpr std::uint32_t kLongScanRecords = 1000000;

// The encodings of the output.
enum class OutputEncoding {
  kSaved,   // the table's Windows-1251 bytes, as the window saves them
  kUtf8,    // UTF-8, each byte as the character the window shows for it
  kLocale,  // the terminal's encoding (TerminalCodeset)
};

struct FindOptions {
  std::string directory;
  const char* inputs[TSubscriber::kFieldCount] = {};  // in field order; null: not given
  std::uint32_t maxRows = kMaxResultRows;             // 0: every row
  int sortColumn = -1;                                // -1: no sort
  RowOutput output;
  std::optional<OutputEncoding> encoding;  // none: as DefaultEncoding chooses
};

// The output's encoding when none is asked for: UTF-8 for TSV, which is meant
// for scripts and has one encoding wherever it goes; otherwise the
// terminal's when standard output is a terminal, so that a person can read
// the rows, and the saved bytes when it is a file or a pipe, so that what is
// written there is the window's file.
OutputEncoding DefaultEncoding(RowLayout layout, bool terminal) {
  if (layout == RowLayout::kTsv) return OutputEncoding::kUtf8;
  return terminal ? OutputEncoding::kLocale : OutputEncoding::kSaved;
}

// Standard output in the chosen encoding: the directory's bytes pass the
// sink that converts them on their way: the code page's own UTF-8 form, or
// iconv's for a terminal that is neither UTF-8 nor Windows-1251.
class EncodedOutput {
 public:
  EncodedOutput(TByteSink& out, OutputEncoding encoding, const std::string& codeset) : out_(&out) {
    const CodesetKind kind =
        encoding == OutputEncoding::kSaved  ? CodesetKind::kWindows1251
        : encoding == OutputEncoding::kUtf8 ? CodesetKind::kUtf8
                                            : KindOfCodeset(codeset.c_str());
    if (kind == CodesetKind::kUtf8) out_ = &utf8_.emplace(out);
    if (kind == CodesetKind::kOther) out_ = &codeset_.emplace(out, codeset.c_str());
  }

  // Whether iconv writes the terminal's encoding (always true without it).
  bool Ok() const { return !codeset_ || codeset_->Ok(); }
  // Where the directory's bytes go.
  TByteSink& Sink() { return *out_; }
  // Hands on what the converters hold; true when every byte so far was
  // taken.
  bool Flush() {
    bool ok = true;
    if (utf8_ && !utf8_->Flush()) ok = false;
    if (codeset_ && !codeset_->Flush()) ok = false;
    return ok;
  }

 private:
  std::optional<Utf8Sink> utf8_;
  std::optional<CodesetSink> codeset_;
  TByteSink* out_;  // the first sink of the way
};

// The terminal's encoding, in which the names in a message (a folder, an
// argument) have their control characters escaped on a terminal; known once
// FindMain has asked for it.
std::string& MessageCodeset() {
  static std::string codeset = "UTF-8";
  return codeset;
}

int Fail(const std::string& message) {
  WriteText(stderr, "zorgul-find: " + ShownName(stderr, message, MessageCodeset()) + "\n");
  return 2;
}

int FailUsage(const std::string& message) {
  WriteText(stderr, "zorgul-find: " + ShownName(stderr, message, MessageCodeset()) +
                        "\nTry 'zorgul-find --help'.\n");
  return 2;
}

// Parses the command line into options. Returns -1 to go on, otherwise the
// exit status (0 after --help or --version). Of --encoding and --utf8 the last
// one given counts; options that contradict each other (--limit and --all, a
// field, --limit or --sort given twice with different values) are refused as
// an unknown option is, since no order of them says what was meant.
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
    kTsv,
    kNull,
    kEncoding,
    kUtf8,
    kHelp,
    kVersion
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
                              {"tsv", no_argument, nullptr, kTsv},
                              {"null", no_argument, nullptr, kNull},
                              {"encoding", required_argument, nullptr, kEncoding},
                              {"utf8", no_argument, nullptr, kUtf8},
                              {"help", no_argument, nullptr, kHelp},
                              {"version", no_argument, nullptr, kVersion},
                              {nullptr, 0, nullptr, 0},
                          });
    return all;
  }();
  // The text that each option with a value was first given, so that a
  // second, different one is refused.
  std::vector<std::optional<std::string>> given(kVersion + 1);
  const auto twice = [&given](int option, const char* name) -> std::optional<int> {
    std::optional<std::string>& first = given[static_cast<std::size_t>(option)];
    if (first && *first != optarg) {
      return FailUsage(std::string(name) + " is given twice, as '" + *first + "' and '" + optarg + "'");
    }
    first = optarg;
    return std::nullopt;
  };
  bool all = false;
  opterr = 0;
  for (;;) {
    const int option = getopt_long(argc, argv, ":C:hV0", kOptions.data(), nullptr);
    if (option == -1) break;
    if (option >= kFieldOption && option < kLimit) {
      const DirectoryField& field = kDirectoryFields[option - kFieldOption];
      if (const auto status = twice(option, (std::string("--") + field.option).c_str())) return *status;
      options.inputs[option - kFieldOption] = optarg;
      continue;
    }
    if (option == kLimit || option == kSort) {
      if (const auto status = twice(option, option == kLimit ? "--limit" : "--sort")) return *status;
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
        all = true;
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
      case kTsv:
        options.output.layout = RowLayout::kTsv;
        break;
      case kNull: case '0':
        options.output.nulEnds = true;
        break;
      case kEncoding: {
        const std::string name = optarg;
        if (name == "saved") {
          options.encoding = OutputEncoding::kSaved;
        } else if (name == "utf8") {
          options.encoding = OutputEncoding::kUtf8;
        } else if (name == "locale") {
          options.encoding = OutputEncoding::kLocale;
        } else {
          return FailUsage("--encoding wants saved, utf8 or locale, not '" + name + "'");
        }
        break;
      }
      case kUtf8:
        options.encoding = OutputEncoding::kUtf8;
        break;
      case kHelp: case 'h':
        WriteText(stdout, UsageText());
        return 0;
      case kVersion: case 'V':
        WriteText(stdout, VersionText("zorgul-find"));
        return 0;
      case ':':
        return FailUsage("option " + RefusedOption(optopt, argv[optind - 1]) + " wants a value");
      default:
        return FailUsage("unknown option " + RefusedOption(optopt, argv[optind - 1]));
    }
  }
  if (optind < argc) return FailUsage(std::string("unexpected argument '") + argv[optind] + "'");
  if (all && given[kLimit]) return FailUsage("--limit and --all cannot be given together");
  if (all) options.maxRows = 0;
  return -1;
}

// Opens the table and checks that it fits; on failure the message names path
// and says what is wrong with it, as the table reader or the directory's rule
// gives it.
bool OpenTable(TStreamDbf& table, const std::string& path, std::string& error) {
  TString reason;
  // Held shared: lookups read side by side, and the window and the sample
  // maker, which hold the table alone, are refused while one reads.
  if (!OpenDirectoryTable(table, TString(path.c_str()), reason, TStreamDbf::kShared)) return true;
  error = path + ": " + reason.Data();
  return false;
}

// The lookup; main runs it inside the tools' outermost frame.
int FindMain(int argc, char** argv) {
  // The texts of the options are taken in the terminal's encoding, and a
  // terminal is written in it.
  StartTerminal(argc, argv);
  std::string localeWarning;
  const std::string codeset = TerminalCodeset(localeWarning);
  MessageCodeset() = codeset;
  FindOptions options;
  if (const int status = ParseOptions(argc, argv, options); status >= 0) return status;
  if (!localeWarning.empty()) WriteText(stderr, "zorgul-find: warning: " + localeWarning + "\n");

  // The query, as the window takes it from its inputs.
  TSubscriber query;
  for (const DirectoryField& field : kDirectoryFields) {
    const char* input = options.inputs[field.key];
    if (input == nullptr) continue;
    std::string text;
    std::string error;
    if (!ToDirectoryText(input, ArgumentCodeset(codeset).c_str(), text, error)) {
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
    WriteText(stderr, "zorgul-find: warning: " + ShownName(stderr, path, codeset) + ": " + cut.Data() + "\n");
  }

  // The progress line goes to standard error on a terminal. When the rows go
  // to the same terminal, they go out in whole lines, each after the
  // progress line was cleared, so that the two never share a line.
  const bool showProgress = IsTerminal(stderr) && table.RecordCount >= kLongScanRecords;
  const bool sharedTerminal = showProgress && SameTerminal(STDOUT_FILENO, STDERR_FILENO);
  TerminalProgress progress(stderr, showProgress);
  // A terminal that takes characters (a Windows console) gets the rows as
  // text, which it shows in the window's letters whatever its code page; it
  // has no bytes to choose an encoding for.
  const OutputEncoding encoding =
      TakesCharacters(stdout)
          ? OutputEncoding::kUtf8
          : options.encoding.value_or(DefaultEncoding(options.output.layout, IsTerminal(stdout)));
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  StdioSink stdoutSink(stdout);
  WholeLineSink lineSink(stdoutSink, progress);
  TByteSink& rowsOut = sharedTerminal ? static_cast<TByteSink&>(lineSink) : stdoutSink;
  EncodedOutput encoded(rowsOut, encoding, codeset);
  if (!encoded.Ok()) {
    return Fail("standard output: the terminal's encoding " + codeset + " is not known to iconv");
  }
  TByteSink& out = encoded.Sink();

  // A terminal gets the cells' control bytes escaped, so that a cell cannot
  // act on it; a file or a pipe gets them exact.
  const bool cellsOnTerminal = IsTerminal(stdout);
  std::uint32_t found = 0;
  // The TSV header comes first, also when no row follows, so that a script
  // always finds the column names.
  bool written = WriteRowsStart(options.output, out);
  if (options.sortColumn >= 0) {
    // The sort needs every row at hand.
    TRowTable rows;
    found = RunSearch(table, query, rows, progress, options.maxRows);
    progress.Finish();
    SortRows(rows, static_cast<std::uint32_t>(options.sortColumn));
    if (cellsOnTerminal) EscapeCellsForTerminal(rows);
    written &= WriteRows(rows, options.output, out);
  } else {
    // Unsorted rows are written as they are found, so that no number of rows
    // fills the memory; the first failed write ends the search.
    SavingRowStore saving(out, options.output);
    TerminalCellStore shown(saving);
    TRowStore& rows = cellsOnTerminal ? static_cast<TRowStore&>(shown) : saving;
    found = RunSearch(table, query, rows, progress, options.maxRows);
    progress.Finish();
    written &= saving.Ok();
  }
  if (!encoded.Flush()) written = false;
  if (sharedTerminal && !lineSink.Flush()) written = false;
  if (!stdoutSink.Flush() || !written) {
    const int error = stdoutSink.Error() != 0 ? stdoutSink.Error() : EIO;
    return Fail(std::string("standard output: cannot be written: ") + std::strerror(error));
  }
  return found > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return RunTool("zorgul-find", FindMain, argc, argv); }
