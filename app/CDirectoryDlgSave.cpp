// The save command of the main dialog: the rows of the result list, in their
// current order, go to a text file that the user chooses. A file that cannot
// be made and a write that fails are each shown in a box naming the file, and
// the reason goes to standard error.
#include <cstdio>
#include <string>

#include "app/CDirectoryDlg.h"
#include "app/ListRowStore.h"
#include "directory/SaveRows.h"
#include "directory/TStreamSink.h"
#include "stream/TFileReplacement.h"
#include "stream/TStreamFile.h"
#include "win/CFileDialog.h"

namespace {

// The reason of a failed save, in one line ("<file>: <reason>") for whoever
// looks at standard error, as start-up gives its own: the box names no cause.
// The file is the part that failed: the chosen file, its folder where no
// file could be made, or the copy of the old bytes. Old bytes that could not
// be put back after the failure are named where they stay.
void WriteReason(const std::string& path, const TString& reason, const TFileReplacement& file) {
  std::fprintf(stderr, "%s: %s\n", path.c_str(), reason.Data());
  if (!file.KeptCopy().empty()) {
    std::fprintf(stderr, "%s: its old bytes are kept in %s\n", file.Path().c_str(),
                 file.KeptCopy().c_str());
  }
  std::fflush(stderr);
}

}  // namespace

void CDirectoryDlg::OnSave() {
  CFileDialog dialog(false, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr);
  if (dialog.DoModal() == IDCANCEL) return;

  const TString path(dialog.GetPathName().c_str());
  // The list goes to a new file beside the chosen one, which takes the old
  // one's place only once every byte is on the disk: a save that fails
  // midway (a full disk) leaves the old file as it was. The replacement is
  // local, so its files are closed, and an unfinished new file removed, on
  // every way out.
  TFileReplacement file(path.Data());
  if (file.Hold() != 0 || file.Create() != 0) {
    // Also a file held by this program, such as the open table: it is
    // refused before anything is written.
    WriteReason(file.FailedPath(), file.ErrorText(), file);
    MessageBox(("Немогу создать файл по адресу " + path).Data(), "Ошибка", MB_OK);
    return;
  }
  TStreamSink sink(file.File());
  const ListRowStore rows(m_Results);
  TString reason;
  std::string failed = path.Data();
  if (!SaveRows(rows, sink)) {
    reason = sink.FirstError() != 0 ? TStreamFile::ErrorText(sink.FirstError())
                                    : TString("the disk took no more bytes");
  } else if (file.Finish() != 0 || file.Commit() != 0) {
    // The flush brings out a failure that the system reports only when the
    // bytes reach the disk (a full disk found late, a quota, a network file).
    reason = file.ErrorText();
    failed = file.FailedPath();
  }
  if (reason.Length() > 0) {
    file.Abandon();
    WriteReason(failed, reason, file);
    MessageBox(("Немогу записать файл по адресу " + path).Data(), "Ошибка", MB_OK);
  }
}
