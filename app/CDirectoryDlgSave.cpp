// The save command of the main dialog: the rows of the result list, in their
// current order, go to a text file that the user chooses. A file that cannot
// be made and a write that fails are each shown in a box naming the file.
#include <string>

#include "CDirectoryDlg.h"
#include "CFileDialog.h"
#include "ListRowStore.h"
#include "SaveRows.h"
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
  if (!SaveRows(rows, sink)) {
    // A full disk: the file holds less than the list, so the user is told.
    MessageBox(("Немогу записать файл по адресу " + path).Data(), "Ошибка", MB_OK);
  }
}
