// zorgul-find: the window's search on the command line. It reads the window's
// inputs from options, runs the directory's own search, sort and save on
// phone.dbf, and writes the rows to standard output in the saved format (or
// as tab-separated values), in the saved bytes or converted for a terminal.
// main and the run only: the options are FindOptions', the usage
// FindUsage's, and the logic the directory library's.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "core/Windows1251Fold.h"
#include "directory/DirectoryFields.h"
#include "directory/SearchCommand.h"
#include "directory/SortRows.h"
#include "directory/TRowTable.h"
#include "directory/TSubscriber.h"
#include "stream/FileSystem.h"
#include "stream/TStreamDbf.h"
#include "tools/lookup/EncodedOutput.h"
#include "tools/lookup/FindOptions.h"
#include "tools/lookup/FindUsage.h"
#include "tools/lookup/LookupFolder.h"
#include "tools/lookup/OutputEncoding.h"
#include "tools/lookup/RowOutput.h"
#include "tools/lookup/SavingRowStore.h"
#include "tools/lookup/StdioSink.h"
#include "tools/lookup/TableMessages.h"
#include "tools/lookup/TerminalCells.h"
#include "tools/lookup/TerminalProgress.h"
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

// The query, as the window takes it from its inputs: each text given, in the
// directory's code page, aligned as the window aligns it. The reason when a
// text has no Windows-1251 form, named by its option.
std::optional<std::string> MakeQuery(const FindOptions& options, const std::string& codeset,
                                     TSubscriber& query) {
  for (const DirectoryField& field : kDirectoryFields) {
    const std::optional<std::string>& input = options.inputs[field.key];
    if (!input) continue;
    std::string text;
    if (const std::optional<std::string> error =
            ToDirectoryText(*input, ArgumentCodeset(codeset).c_str(), text)) {
      return std::string("--") + field.option + ": " + *error;
    }
    query.Value(field.key).Assign(text.c_str());
  }
  AlignQuery(query);
  return std::nullopt;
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

// The encoding of the rows. A terminal that takes characters (a Windows
// console) gets them as text, which it shows in the window's letters whatever
// its code page; it has no bytes to choose an encoding for. Otherwise the one
// asked for, else UTF-8 for TSV, which is meant for scripts and has one
// encoding wherever it goes, else the locale's, on a terminal as in a file or
// a pipe, so that a person and the tools that read text (grep, sort) see the
// same letters.
OutputEncoding RowsEncoding(const FindOptions& options) {
  if (TakesCharacters(stdout)) return OutputEncoding::kUtf8;
  if (options.encoding) return *options.encoding;
  // Where the locale names no encoding for files (Windows), text is UTF-8
  // too, which Notepad and PowerShell read.
  if (options.layout == RowLayout::kTsv || !LocaleEncodesFiles()) return OutputEncoding::kUtf8;
  return OutputEncoding::kLocale;
}

// What a search gave: the number of rows found, and whether the output took
// every byte written.
struct SearchedRows {
  std::uint32_t found = 0;
  bool written = true;
};

// Runs the search on table and writes its rows to out in form: the TSV
// header first, also when no row follows, so that a script always finds the
// column names.
SearchedRows SearchAndWrite(TStreamDbf& table, const TSubscriber& query, const FindOptions& options,
                            const RowOutput& form, TerminalProgress& progress, TByteSink& out) {
  if (options.ignore_case) table.SearchFold = kWindows1251Fold.data();
  // A terminal gets the cells' control bytes escaped, so that a cell cannot
  // act on it; a file or a pipe gets them exact.
  const bool cells_on_terminal = IsTerminal(stdout);
  SearchedRows searched;
  searched.written = WriteRowsStart(form, out);
  if (options.sort_column) {
    // The sort needs every row at hand.
    TRowTable rows;
    searched.found = RunSearch(table, query, rows, progress, options.max_rows);
    progress.Finish();
    SortRows(rows, *options.sort_column);
    if (cells_on_terminal) EscapeCellsForTerminal(rows);
    searched.written &= WriteRows(rows, form, out);
  } else {
    // Unsorted rows are written as they are found, so that no number of rows
    // fills the memory; the first failed write ends the search.
    SavingRowStore saving(out, form);
    TerminalCellStore shown(saving);
    TRowStore& rows = cells_on_terminal ? static_cast<TRowStore&>(shown) : saving;
    searched.found = RunSearch(table, query, rows, progress, options.max_rows);
    progress.Finish();
    searched.written &= saving.Ok();
  }
  return searched;
}

// The lookup that options ask for, once the command line is taken: the
// query, the table, the output, then the search. The exit status: 0 when
// rows were found, 1 when none, kToolFailure on an error.
int RunLookup(const FindOptions& options, const std::string& codeset) {
  TSubscriber query;
  if (const std::optional<std::string> error = MakeQuery(options, codeset, query)) return Fail(*error);

  // Without -C, the folder of the menu's launcher; a failure says which
  // rule chose it.
  const LookupFolder folder = ChooseLookupFolder(options.directory);
  if (folder.problem) return Fail(*folder.problem);
  // Opened and named in the system's form, in which a person reads it.
  const std::string path = SystemPath(folder.folder + "/phone.dbf");
  TStreamDbf table;
  if (const std::optional<std::string> error = OpenTable(table, path, folder.origin)) return Fail(*error);
  WarnIfCut(table, path);

  // The progress line goes to standard error on a terminal. When the rows go
  // to the same terminal, they go out in whole lines, each after the
  // progress line was cleared, so that the two never share a line.
  const bool show_progress = IsTerminal(stderr) && table.RecordCount >= kLongScanRecords;
  const bool shared_terminal = show_progress && SameTerminal(STDOUT_FILENO, STDERR_FILENO);
  TerminalProgress progress(stderr, show_progress);
  const OutputEncoding encoding = RowsEncoding(options);
  // Only the saved bytes keep the saved file's CR LF; text for readers ends
  // its lines with LF.
  const RowOutput form{options.layout, options.nul_ends, encoding != OutputEncoding::kSaved};
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  StdioSink stdout_sink(stdout);
  WholeLineSink line_sink(stdout_sink, progress);
  TByteSink& rows_out = shared_terminal ? static_cast<TByteSink&>(line_sink) : stdout_sink;
  EncodedOutput encoded(rows_out, encoding, codeset);
  if (!encoded.Ok()) {
    return Fail(Substituted(
        Translated("standard output: the terminal's encoding %s is not known to iconv"), {codeset}));
  }

  const SearchedRows searched = SearchAndWrite(table, query, options, form, progress, encoded.Sink());
  bool written = searched.written;
  if (!encoded.Flush()) written = false;
  if (shared_terminal && !line_sink.Flush()) written = false;
  if (!stdout_sink.Flush() || !written) {
    const int error = stdout_sink.Error() != 0 ? stdout_sink.Error() : EIO;
    return Fail(Substituted(Translated("standard output: cannot be written: %s"),
                            {SystemText(std::strerror(error))}));
  }
  return searched.found > 0 ? 0 : 1;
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
