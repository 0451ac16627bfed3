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
#include "tools/lookup/FindOptions.h"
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
  const FindCommandLine command =
      ParseFindCommandLine(std::span<char* const>(argv, static_cast<std::size_t>(argc)));
  switch (command.action) {
    case FindAction::kHelp: WriteText(stdout, FindUsageText()); return command.status;
    case FindAction::kVersion: WriteText(stdout, VersionText("zorgul-find")); return command.status;
    case FindAction::kRefuse: FailUsage(command.reason); return command.status;
    case FindAction::kLookup: break;
  }
  FindOptions options = command.options;
  RowOutput output{options.layout, options.nul_ends};
  if (!locale_warning.empty()) {
    WriteText(stderr, std::string("zorgul-find: ") + Translated("warning: ") + locale_warning + "\n");
  }

  // The query, as the window takes it from its inputs.
  TSubscriber query;
  for (const DirectoryField& field : kDirectoryFields) {
    const std::optional<std::string>& input = options.inputs[field.key];
    if (!input) continue;
    std::string text;
    std::string error;
    if (!ToDirectoryText(*input, ArgumentCodeset(codeset).c_str(), text, error)) {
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
                                      : options.encoding.value_or(DefaultEncoding(options.layout));
  // Only the saved bytes keep the saved file's CR LF; text for readers ends
  // its lines with LF.
  output.lf_ends = encoding != OutputEncoding::kSaved;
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
  bool written = WriteRowsStart(output, out);
  if (options.sort_column) {
    // The sort needs every row at hand.
    TRowTable rows;
    found = RunSearch(table, query, rows, progress, options.max_rows);
    progress.Finish();
    SortRows(rows, *options.sort_column);
    if (cells_on_terminal) EscapeCellsForTerminal(rows);
    written &= WriteRows(rows, output, out);
  } else {
    // Unsorted rows are written as they are found, so that no number of rows
    // fills the memory; the first failed write ends the search.
    SavingRowStore saving(out, output);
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
