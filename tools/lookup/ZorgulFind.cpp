// zorgul-find: the window's search on the command line. It reads the window's
// inputs from options, runs the directory's own search, and the window's
// sort and save on phone.dbf, and writes the rows to standard output in the
// saved format (or as tab-separated values, or JSON), in the saved bytes or
// converted for a terminal; or their count, or the answer alone.
// main and the run only: the options are FindOptions', the usage
// FindUsage's, and the logic the directory library's.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "core/Windows1251Fold.h"
#include "directory/DirectoryFields.h"
#include "directory/SearchCommand.h"
#include "directory/StreetList.h"
#include "directory/TSubscriber.h"
#include "stream/FileSystem.h"
#include "stream/ParallelScan.h"
#include "stream/TStreamDbf.h"
#include "stream/TStreamFile.h"
#include "tools/lookup/EncodedOutput.h"
#include "tools/lookup/FindOptions.h"
#include "tools/lookup/FindQuery.h"
#include "tools/lookup/FindUsage.h"
#include "tools/lookup/KeptRowStore.h"
#include "tools/lookup/LookupFolder.h"
#include "tools/lookup/MatchMarks.h"
#include "tools/lookup/OutputEncoding.h"
#include "tools/lookup/RowOutput.h"
#include "tools/lookup/RowWriter.h"
#include "tools/lookup/SavingRowStore.h"
#include "tools/lookup/StdioSink.h"
#include "tools/lookup/TableMessages.h"
#include "tools/lookup/TerminalProgress.h"
#include "tools/lookup/WholeLineSink.h"
#include "tools/terminal/CommandLineText.h"
#include "tools/terminal/ControlEscapes.h"
#include "tools/terminal/FileErrorText.h"
#include "tools/terminal/SystemPath.h"
#include "tools/terminal/Terminal.h"
#include "tools/terminal/TextEncoding.h"
#include "tools/terminal/ToolMain.h"
#include "tools/terminal/Translation.h"

namespace {

// Tables of at least this many records show a progress line on a terminal.
constexpr std::uint32_t kLongScanRecords = 1000000;

// The encoding in which the lookup's own texts (usage, version, messages)
// go out as bytes (TextsCodeset); known once FindMain has read the command
// line.
std::string& MessageCodeset() {
  static std::string codeset = "UTF-8";
  return codeset;
}

int Fail(const std::string& message) {
  WriteMessage(stderr, "zorgul-find", message, MessageCodeset());
  return kToolFailure;
}

int FailUsage(const std::string& message) {
  WriteMessage(stderr, "zorgul-find", message, MessageCodeset());
  WriteText(stderr, std::string(Translated("Try 'zorgul-find --help'.")) + "\n", MessageCodeset());
  return kToolFailure;
}

// Writes "zorgul-find: warning: <text>" on standard error.
void Warn(const std::string& text) {
  WriteMessage(stderr, "zorgul-find", Translated("warning: ") + text, MessageCodeset());
}

// The encoding of the lookup's own texts where they go out as bytes: where
// the locale names the encoding of files (POSIX systems), the locale's,
// whatever the rows are written in, since the terminal and the text tools
// read that one; elsewhere (Windows) the rows' own, UTF-8 unless --encoding
// chooses another, so that a file of rows, messages or usage holds one
// encoding.
std::string TextsCodeset(const FindOptions& options, const std::string& codeset) {
  if (LocaleEncodesFiles()) return codeset;
  return OutputCodeset(options.encoding.value_or(OutputEncoding::kUtf8), codeset);
}

// Opens the table at path and checks that it fits; none when it does,
// otherwise the message: path and what is wrong with it, in the words of the
// lookup for what the table reader or the directory's rule found, and where
// the folder came from (origin, when it was not given).
std::optional<std::string> OpenTable(TStreamDbf& table, const std::string& path,
                                     const std::string& origin) {
  // Held shared: lookups read side by side, and the window and the sample
  // maker, which hold the table alone, are refused while one reads.
  const std::optional<TDirectoryRefusal> refusal =
      OpenDirectoryTable(table, TString(path.c_str()), TStreamDbf::kShared);
  if (!refusal) return std::nullopt;
  const std::string error = SystemText(path) + ": " + RefusalText(*refusal);
  return origin.empty() ? error : error + " (" + origin + ")";
}

// Warns when the table's file holds fewer records than its header counts.
void WarnIfCut(TStreamDbf& table, const std::string& path) {
  if (const std::optional<TTableCut> cut = CutTableWarning(table)) {
    Warn(SystemText(path) + ": " + CutTableText(*cut));
  }
}

// Warns when ZORGUL_THREADS holds what is no number of threads, which the
// search then passes over.
void WarnOfThreadsSetting() {
  const char* text = std::getenv("ZORGUL_THREADS");
  if (text == nullptr || *text == '\0' || ScanThreadsSetting(text)) return;
  Warn(Substituted(Translated("ZORGUL_THREADS wants a number from 1 to %s, not '%s': the search chooses "
                              "the number of its threads itself"),
                   {std::to_string(kMostScanThreads), SystemText(text)}));
}

// The encoding of the rows. A terminal that takes characters (a Windows
// console) gets them as text, which it shows in the window's letters whatever
// its code page; it has no bytes to choose an encoding for. JSON is UTF-8
// wherever it goes. Otherwise the one asked for, else UTF-8 for TSV, which is
// meant for scripts and has one encoding wherever it goes, else the
// locale's, on a terminal as in a file or a pipe, so that a person and the
// tools that read text (grep, sort) see the same letters.
OutputEncoding RowsEncoding(const FindOptions& options) {
  if (TakesCharacters(stdout) || options.layout == RowLayout::kJson) return OutputEncoding::kUtf8;
  if (options.encoding) return *options.encoding;
  // Where the locale names no encoding for files (Windows), text is UTF-8
  // too, which Notepad and PowerShell read.
  if (options.layout == RowLayout::kTsv || !LocaleEncodesFiles()) return OutputEncoding::kUtf8;
  return OutputEncoding::kLocale;
}

// Whether the matched part of each cell is marked in colour: as --color
// says, and for auto on a terminal that shows colour (TERM set and not
// "dumb", as grep asks) unless NO_COLOR holds anything. A Windows console
// is written in characters, and shows escape sequences only when asked to:
// auto marks nothing there.
bool ColourWanted(const FindOptions& options) {
  switch (options.color) {
    case FindColor::kAlways: return true;
    case FindColor::kNever: return false;
    case FindColor::kAuto: break;
  }
  if (!IsTerminal(stdout) || TakesCharacters(stdout)) return false;
  const char* no_color = std::getenv("NO_COLOR");
  if (no_color != nullptr && *no_color != '\0') return false;
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

// What a search gave: the rows found and the records that match, and
// whether the output took every byte written.
struct SearchedRows {
  TSearchCount found;
  bool written = true;
};

// The rows, up to the limit, and with a limit the same scan's count of
// every match.
TSearchCount Search(TStreamDbf& table, const TSubscriber& query, TRowStore& rows, TProgressSink& progress,
                    std::uint32_t max_rows) {
  if (max_rows != 0) return SearchAndCount(table, query, rows, progress, max_rows);
  const std::uint32_t added = RunSearch(table, query, rows, progress, 0);
  return {added, added};
}

// Runs the search on table and writes its rows to out in style: the TSV
// header first, also when no row follows, so that a script always finds the
// column names.
SearchedRows SearchAndWrite(TStreamDbf& table, const TSubscriber& query, const FindOptions& options,
                            const RowStyle& style, TerminalProgress& progress, TByteSink& out) {
  SearchedRows searched;
  searched.written = WriteRowsStart(style.output, out);
  if (options.sort_column) {
    // The sort needs every row at hand: their records, in memory.
    KeptRowStore rows;
    searched.found = Search(table, query, rows, progress, options.max_rows);
    progress.Finish();
    RowWriter writer(out, style);
    rows.WriteTo(writer, options.sort_column);
    searched.written &= writer.Finish();
  } else {
    // Unsorted rows are written as they are found, so that no number of rows
    // fills the memory; the first failed write ends the search.
    SavingRowStore rows(out, style);
    searched.found = Search(table, query, rows, progress, options.max_rows);
    progress.Finish();
    searched.written &= rows.Finish();
  }
  return searched;
}

// The message of standard output that could not be written.
int FailOutput(const StdioSink& sink) {
  const int error = sink.Error() != 0 ? sink.Error() : EIO;
  return Fail(Substituted(Translated("standard output: cannot be written: %s"),
                          {SystemText(std::strerror(error))}));
}

// Writes the rows of the search to standard output as options ask, and
// says on standard error when the limit left rows out. The exit status.
int ListRows(TStreamDbf& table, const FindQuery& query, const FindOptions& options,
             const std::string& codeset, TerminalProgress& progress, bool shared_terminal) {
  const OutputEncoding encoding = RowsEncoding(options);
  // Only the saved bytes keep the saved file's CR LF; text for readers ends
  // its lines with LF.
  const RowOutput form{options.layout, options.nul_ends, encoding != OutputEncoding::kSaved};
  // A terminal gets the cells' control bytes escaped, so that a cell cannot
  // act on it, and the saved lines' columns aligned for a person to read;
  // a file or a pipe gets them exact.
  const MatchMarker marker(query.texts, query.matches, table.SearchFold);
  const bool terminal = IsTerminal(stdout);
  const RowStyle style{.output = form,
                       .terminal = terminal,
                       .aligned = terminal && form.layout == RowLayout::kSaved &&
                                  encoding != OutputEncoding::kSaved && !form.nul_ends,
                       .marker = ColourWanted(options) ? &marker : nullptr};
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  StdioSink stdout_sink(stdout);
  WholeLineSink line_sink(stdout_sink, progress);
  TByteSink& rows_out = shared_terminal ? static_cast<TByteSink&>(line_sink) : stdout_sink;
  EncodedOutput encoded(rows_out, encoding, codeset);
  if (!encoded.Ok()) {
    return Fail(Substituted(
        Translated("standard output: the terminal's encoding %s is not known to iconv"), {codeset}));
  }

  const SearchedRows searched =
      SearchAndWrite(table, query.texts, options, style, progress, encoded.Sink());
  bool written = searched.written;
  if (!encoded.Flush()) written = false;
  if (shared_terminal && !line_sink.Flush()) written = false;
  if (!stdout_sink.Flush() || !written) return FailOutput(stdout_sink);
  if (searched.found.matching > searched.found.added) {
    WriteMessage(
        stderr, "zorgul-find",
        Substituted(Translated("%s of the %s matching records shown; --all shows them all"),
                    {std::to_string(searched.found.added), std::to_string(searched.found.matching)}),
        MessageCodeset());
  }
  return searched.found.added > 0 ? 0 : 1;
}

// Writes the number of matching records on a line of its own. The exit
// status: 0 when some match, 1 when none, as grep -c's.
int WriteCount(TStreamDbf& table, const FindQuery& query, TerminalProgress& progress) {
  const std::uint32_t count = CountMatches(table, query.texts, progress);
  progress.Finish();
  StdioSink out(stdout);
  const std::string line = std::to_string(count) + "\n";
  if (!out.Write(line.data(), static_cast<std::uint32_t>(line.size())) || !out.Flush())
    return FailOutput(out);
  return count > 0 ? 0 : 1;
}

// Writes the names of the folder's street list (streets.bin, the window's
// street box), one a line, in the saved lines' encoding (--encoding, else
// the locale's, UTF-8 on Windows), for the shell's completion of --street
// and for a person.
// The exit status.
int ListStreets(const LookupFolder& folder, const FindOptions& options, const std::string& codeset) {
  const std::string path = SystemPath(folder.folder + "/streets.bin");
  TStreamFile file;
  if (file.OpenRead(TString(path.c_str())) != 0) {
    return Fail(Substituted(Translated("%s: cannot be opened: %s"),
                            {SystemText(path), FileErrorText(file.LastError())}));
  }
  const std::uint64_t size = file.GetSize();
  if (!StreetFileFits(size)) {
    return Fail(Substituted(Translated("%s: is no street list: it holds %s bytes, more than %s"),
                            {path, std::to_string(size), std::to_string(kMaxStreetFileBytes)}));
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  bytes.resize(file.ReadUpTo(bytes.data(), static_cast<std::uint32_t>(size)));
  const bool terminal = IsTerminal(stdout);
  std::string lines;
  SplitStreets(bytes.data(), static_cast<std::uint32_t>(bytes.size()), [&](const char* name) {
    lines += terminal ? EscapedDirectoryControls(name) : std::string(name);
    lines += '\n';
  });
  StdioSink out(stdout);
  const OutputEncoding encoding = TakesCharacters(stdout)
                                      ? OutputEncoding::kUtf8
                                      : options.encoding.value_or(RowsEncoding(FindOptions{}));
  EncodedOutput encoded(out, encoding, codeset);
  if (!encoded.Ok()) {
    return Fail(Substituted(
        Translated("standard output: the terminal's encoding %s is not known to iconv"), {codeset}));
  }
  const bool written = encoded.Sink().Write(lines.data(), static_cast<std::uint32_t>(lines.size()));
  if (!encoded.Flush() || !out.Flush() || !written) return FailOutput(out);
  return 0;
}

// The lookup that options ask for, once the command line is taken: the
// query, the table, then the search, for the rows, their count or the answer
// alone. The exit status: 0 when rows were found, 1 when none, kToolFailure
// on an error.
int RunLookup(const FindOptions& options, const std::string& codeset) {
  FindQuery query;
  if (const std::optional<std::string> error = MakeFindQuery(options, codeset, query))
    return Fail(*error);

  // Without -C, the folder of the menu's launcher; a failure says which
  // rule chose it.
  const LookupFolder folder = ChooseLookupFolder(options.directory);
  if (folder.problem) return Fail(*folder.problem);
  if (options.list_streets) return ListStreets(folder, options, codeset);
  // Opened and named in the system's form, in which a person reads it.
  const std::string path = SystemPath(folder.folder + "/phone.dbf");
  TStreamDbf table;
  if (const std::optional<std::string> error = OpenTable(table, path, folder.origin)) return Fail(*error);
  if (const std::optional<std::string> misfit = FitFindQuery(options, table, query)) {
    return Fail(path + ": " + *misfit);
  }
  WarnIfCut(table, path);
  WarnOfThreadsSetting();
  if (options.ignore_case) table.SearchFold = kWindows1251Fold.data();
  table.SearchMatches = query.matches;
  table.SearchDeleted = options.deleted;

  // The progress line goes to standard error on a terminal. When the rows go
  // to the same terminal, they go out in whole lines, each after the
  // progress line was cleared, so that the two never share a line.
  const bool show_progress = IsTerminal(stderr) && table.RecordCount >= kLongScanRecords;
  const bool shared_terminal = show_progress && SameTerminal(STDOUT_FILENO, STDERR_FILENO);
  TerminalProgress progress(stderr, show_progress);
  if (options.quiet) {
    // The first match answers.
    KeptRowStore first;
    const std::uint32_t found = RunSearch(table, query.texts, first, progress, 1);
    progress.Finish();
    return found > 0 ? 0 : 1;
  }
  if (options.count) return WriteCount(table, query, progress);
  return ListRows(table, query, options, codeset, progress, shared_terminal);
}

// The tool; main runs it inside the tools' outermost frame. It does only
// what the run needs, in the order that the run needs it: the terminal's
// encoding, in which the options' texts are taken and the lookup's texts
// written, then the command line; the catalogue is read with the first text
// that is translated (Translation.h), and a lookup's own set-up waits for
// the lookup.
int FindMain(int argc, char** argv) {
  StartTerminal(argc, argv);
  std::string locale_warning;
  const std::string codeset = TerminalCodeset(locale_warning);
  const FindCommandLine command =
      ParseFindCommandLine(std::span<char* const>(argv, static_cast<std::size_t>(argc)));
  MessageCodeset() = TextsCodeset(command.options, codeset);
  switch (command.action) {
    case FindAction::kHelp: WriteText(stdout, FindUsageText(), MessageCodeset()); return command.status;
    case FindAction::kVersion:
      WriteText(stdout, VersionText("zorgul-find"), MessageCodeset());
      return command.status;
    case FindAction::kRefuse: FailUsage(command.reason); return command.status;
    case FindAction::kLookup: break;
  }
  // Output beyond a file size limit fails as on a full disk, with the
  // message and status of a failed write, instead of ending the lookup.
  IgnoreFileSizeLimitSignal();
  if (!locale_warning.empty()) Warn(locale_warning);
  return RunLookup(command.options, codeset);
}

}  // namespace

int main(int argc, char** argv) { return RunTool("zorgul-find", FindMain, argc, argv); }
