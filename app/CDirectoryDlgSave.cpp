// The save command of the main dialog: the rows of the result list, in their
// current order, go to a text file that the user chooses. A file that cannot
// be made and a write that fails are each shown in a box naming the file.
#include <string>

#include "CDirectoryDlg.h"
#include "CFileDialog.h"
#include "ListRowStore.h"
#include "SaveRows.h"
#include "TStreamSink.h"
#include "TStreamFile.h"

void CDirectoryDlg::OnSave() {
  CFileDialog dialog(false, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr);
  if (dialog.DoModal() == IDCANCEL) return;

  const TString path(dialog.GetPathName().c_str());
  // The stream is local, so the file is closed on every way out.
  TStreamFile file;
  if (file.OpenCreate(path) != 0) {
    // Also a file held by this program, such as the open table: the open is
    // refused before anything is emptied.
    MessageBox(("Немогу создать файл по адресу " + path).Data(), "Ошибка", MB_OK);
    return;
  }
  TStreamSink sink(file);
  const ListRowStore rows(m_Results);
  const bool written = SaveRows(rows, sink);
  // The flush brings out a failure that the system reports only when the
  // bytes reach the disk (a full disk found late, a quota, a network file).
  if (!written || file.Flush() == 0) {
    // The file holds less than the list, so the user is told.
    MessageBox(("Немогу записать файл по адресу " + path).Data(), "Ошибка", MB_OK);
  }
}
