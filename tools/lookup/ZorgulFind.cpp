// zorgul-find: the window's search on the command line. It reads the window's
// inputs from options, runs the directory's own search, sort and save on
// phone.dbf, and writes the rows to standard output in the saved format (or
// as tab-separated values), in the saved bytes or converted for a terminal.
// Option parsing and adapters only: the logic is the directory library's.
#include <getopt.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/Windows1251Fold.h"
#include "directory/DirectoryFields.h"
#include "directory/SaveRows.h"
#include "directory/SearchCommand.h"
#include "directory/SortRows.h"
#include "directory/TRowTable.h"
#include "directory/TSubscriber.h"
#include "stream/FileSystem.h"
#include "stream/TStreamDbf.h"
#include "tools/lookup/CodesetSink.h"
#include "tools/lookup/FindUsage.h"
#include "tools/lookup/LookupFolder.h"
#include "tools/lookup/OutputEncoding.h"
#include "tools/lookup/RowOutput.h"
#include "tools/lookup/SavingRowStore.h"
#include "tools/lookup/StdioSink.h"
#include "tools/lookup/TerminalCells.h"
#include "tools/lookup/TerminalProgress.h"
#include "tools/lookup/Utf8Sink.h"
#include "tools/lookup/WholeLineSink.h"
#include "tools/terminal/CommandLineText.h"
#include "tools/terminal/ControlEscapes.h"
#include "tools/terminal/SystemPath.h"
#include "tools/terminal/Terminal.h"
#include "tools/terminal/TextEncoding.h"
#include "tools/terminal/ToolMain.h"
#include "tools/terminal/Translation.h"

namespace {

// Tables of at least this many records show a progress line on a terminal.
constexpr std::uint32_t kLongScanRecords = 1000000;

struct FindOptions {
  std::string directory;
  const char* inputs[TSubscriber::kFieldCount] = {};  // in field order; null: not given
  std::uint32_t max_rows = kMaxResultRows;            // 0: every row
  int sort_column = -1;                               // -1: no sort
  RowOutput output;
  std::optional<OutputEncoding> encoding;  // none: as DefaultEncoding chooses
  bool ignore_case = false;                // -i: letters compared through the fold
};

// The output's encoding when none is asked for: UTF-8 for TSV, which is meant
// for scripts and has one encoding wherever it goes; otherwise the locale's,
// on a terminal as in a file or a pipe, so that a person and the tools
// that read text (grep, sort) see the same letters.
OutputEncoding DefaultEncoding(RowLayout layout) {
  return layout == RowLayout::kTsv ? OutputEncoding::kUtf8 : OutputEncoding::kLocale;
}

// Standard output in the chosen encoding: the directory's bytes pass the
// sink that converts them on their way: the code page's own UTF-8 form, or
// iconv's for a terminal that is neither UTF-8 nor Windows-1251.
class EncodedOutput {
 public:
  EncodedOutput(TByteSink& out, OutputEncoding encoding, const std::string& codeset) : out_(&out) {
    const CodesetKind kind = encoding == OutputEncoding::kSaved  ? CodesetKind::kWindows1251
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
  WriteText(stderr, "zorgul-find: " + ShownName(stderr, message, MessageCodeset()) + "\n" +
                        Translated("Try 'zorgul-find --help'.") + "\n");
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
    kVersion,
    kIgnoreCase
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
                              {"ignore-case", no_argument, nullptr, kIgnoreCase},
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
      return FailUsage(
          Substituted(Translated("%s is given twice, as '%s' and '%s'"), {name, first->c_str(), optarg}));
    }
    first = optarg;
    return std::nullopt;
  };
  bool all = false;
  opterr = 0;
  for (;;) {
    const int option = getopt_long(argc, argv, ":C:hV0i", kOptions.data(), nullptr);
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
      case 'C': options.directory = optarg; break;
      case kLimit: {
        char* end = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(optarg, &end, 10);
        if (*optarg < '1' || *optarg > '9' || *end != '\0' || errno != 0 || value > 0xFFFFFFFFull) {
          return FailUsage(
              Substituted(Translated("--limit wants a number from 1 to 4294967295, not '%s'"), {optarg}));
        }
        options.max_rows = static_cast<std::uint32_t>(value);
        break;
      }
      case kAll: all = true; break;
      case kSort: {
        const std::uint32_t column = FieldOfOption(optarg);
        if (column >= TSubscriber::kFieldCount) {
          return FailUsage(
              Substituted(Translated("--sort wants %s, not '%s'"),
                          {FieldNames(&DirectoryField::option, Translated(" or ")).Data(), optarg}));
        }
        options.sort_column = static_cast<int>(column);
        break;
      }
      case kIgnoreCase:
      case 'i': options.ignore_case = true; break;
      case kTsv: options.output.layout = RowLayout::kTsv; break;
      case kNull:
      case '0': options.output.nul_ends = true; break;
      case kEncoding: {
        options.encoding = OutputEncodingOfName(optarg);
        if (!options.encoding) {
          return FailUsage(
              Substituted(Translated("--encoding wants saved, utf8 or locale, not '%s'"), {optarg}));
        }
        break;
      }
      case kUtf8: options.encoding = OutputEncoding::kUtf8; break;
      case kHelp:
      case 'h': WriteText(stdout, FindUsageText()); return 0;
      case kVersion:
      case 'V': WriteText(stdout, VersionText("zorgul-find")); return 0;
      case ':':
        return FailUsage(Substituted(Translated("option %s wants a value"),
                                     {RefusedOption(optopt, argv[optind - 1])}));
      default:
        return FailUsage(
            Substituted(Translated("unknown option %s"), {RefusedOption(optopt, argv[optind - 1])}));
    }
  }
  if (optind < argc) {
    return FailUsage(Substituted(Translated("unexpected argument '%s'"), {argv[optind]}));
  }
  if (all && given[kLimit]) return FailUsage(Translated("--limit and --all cannot be given together"));
  if (all) options.max_rows = 0;
  return -1;
}

// Opens the table and checks that it fits; on failure the message names path
// and says what is wrong with it, as the table reader or the directory's rule
// gives it.
bool OpenTable(TStreamDbf& table, const std::string& path, std::string& error) {
  // Held shared: lookups read side by side, and the window and the sample
  // maker, which hold the table alone, are refused while one reads.
  const std::optional<TString> refusal =
      OpenDirectoryTable(table, TString(path.c_str()), TStreamDbf::kShared);
  if (!refusal) return true;
  error = path + ": " + refusal->Data();
  return false;
}

// The lookup; main runs it inside the tools' outermost frame.
int FindMain(int argc, char** argv) {
  // Output beyond a file size limit fails as on a full disk, with the
  // message and status of a failed write, instead of ending the lookup.
  IgnoreFileSizeLimitSignal();
  // The texts of the options are taken in the terminal's encoding, and a
  // terminal is written in it.
  StartTerminal(argc, argv);
  std::string locale_warning;
  const std::string codeset = TerminalCodeset(locale_warning);
  StartTranslation();
  MessageCodeset() = codeset;
  FindOptions options;
  if (const int status = ParseOptions(argc, argv, options); status >= 0) return status;
  if (!locale_warning.empty()) {
    WriteText(stderr, std::string("zorgul-find: ") + Translated("warning: ") + locale_warning + "\n");
  }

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

  // Without -C, the folder of the menu's launcher; a failure says which
  // rule chose it.
  const LookupFolder folder = ChooseLookupFolder(options.directory);
  if (!folder.problem.empty()) return Fail(folder.problem);
  // Opened and named in the system's form, in which a person reads it.
  const std::string path = SystemPath(folder.folder + "/phone.dbf");
  TStreamDbf table;
  std::string error;
  if (!OpenTable(table, path, error)) {
    return Fail(folder.origin.empty() ? error : error + " (" + folder.origin + ")");
  }
  if (const TString cut = CutTableWarning(table); cut.Length() > 0) {
    WriteText(stderr, std::string("zorgul-find: ") + Translated("warning: ") +
                          ShownName(stderr, path, codeset) + ": " + cut.Data() + "\n");
  }

  // The progress line goes to standard error on a terminal. When the rows go
  // to the same terminal, they go out in whole lines, each after the
  // progress line was cleared, so that the two never share a line.
  const bool show_progress = IsTerminal(stderr) && table.RecordCount >= kLongScanRecords;
  const bool shared_terminal = show_progress && SameTerminal(STDOUT_FILENO, STDERR_FILENO);
  TerminalProgress progress(stderr, show_progress);
  // A terminal that takes characters (a Windows console) gets the rows as
  // text, which it shows in the window's letters whatever its code page; it
  // has no bytes to choose an encoding for.
  const OutputEncoding encoding = TakesCharacters(stdout)
                                      ? OutputEncoding::kUtf8
                                      : options.encoding.value_or(DefaultEncoding(options.output.layout));
  // Only the saved bytes keep the saved file's CR LF; text for readers ends
  // its lines with LF.
  options.output.lf_ends = encoding != OutputEncoding::kSaved;
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  StdioSink stdout_sink(stdout);
  WholeLineSink line_sink(stdout_sink, progress);
  TByteSink& rows_out = shared_terminal ? static_cast<TByteSink&>(line_sink) : stdout_sink;
  EncodedOutput encoded(rows_out, encoding, codeset);
  if (!encoded.Ok()) {
    return Fail(Substituted(
        Translated("standard output: the terminal's encoding %s is not known to iconv"), {codeset}));
  }
  TByteSink& out = encoded.Sink();

  if (options.ignore_case) table.SearchFold = kWindows1251Fold.data();
  // A terminal gets the cells' control bytes escaped, so that a cell cannot
  // act on it; a file or a pipe gets them exact.
  const bool cells_on_terminal = IsTerminal(stdout);
  std::uint32_t found = 0;
  // The TSV header comes first, also when no row follows, so that a script
  // always finds the column names.
  bool written = WriteRowsStart(options.output, out);
  if (options.sort_column >= 0) {
    // The sort needs every row at hand.
    TRowTable rows;
    found = RunSearch(table, query, rows, progress, options.max_rows);
    progress.Finish();
    SortRows(rows, static_cast<std::uint32_t>(options.sort_column));
    if (cells_on_terminal) EscapeCellsForTerminal(rows);
    written &= WriteRows(rows, options.output, out);
  } else {
    // Unsorted rows are written as they are found, so that no number of rows
    // fills the memory; the first failed write ends the search.
    SavingRowStore saving(out, options.output);
    TerminalCellStore shown(saving);
    TRowStore& rows = cells_on_terminal ? static_cast<TRowStore&>(shown) : saving;
    found = RunSearch(table, query, rows, progress, options.max_rows);
    progress.Finish();
    written &= saving.Ok();
  }
  if (!encoded.Flush()) written = false;
  if (shared_terminal && !line_sink.Flush()) written = false;
  if (!stdout_sink.Flush() || !written) {
    const int error = stdout_sink.Error() != 0 ? stdout_sink.Error() : EIO;
    return Fail(
        Substituted(Translated("standard output: cannot be written: %s"), {std::strerror(error)}));
  }
  return found > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return RunTool("zorgul-find", FindMain, argc, argv); }
