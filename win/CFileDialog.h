// CFileDialog: the save (or open) dialog. It yields the full path of the file
// chosen, or a cancel. Single-threaded; the object lives while the command
// that uses it runs.
#pragma once

#include <string>

#include "win/CWnd.h"

class CFileDialog {
 public:
  // openFileDialog false makes a save dialog. defaultExt (without the point)
  // is added to a name typed without an extension; OFN_OVERWRITEPROMPT asks
  // before an existing file is replaced; OFN_HIDEREADONLY hides the read-only
  // box. filter null leaves the type list empty.
  CFileDialog(bool openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
              UINT flags = 0, const char* filter = nullptr, CWnd* parent = nullptr);

  // IDOK when a file was chosen, IDCANCEL when the user cancelled.
  int DoModal();
  // The chosen file's full path, UTF-8 (the encoding of file names).
  std::string GetPathName() const;

 private:
  // Asks the test hook, when one is set: true with *result IDOK (the path
  // taken, with the default extension) or IDCANCEL; false without a hook.
  bool AnsweredByHook(int* result);

  bool m_open;
  std::string m_defaultExt;
  std::string m_fileName;
  UINT m_flags;
  CWnd* m_parent;
  std::string m_path;
};
