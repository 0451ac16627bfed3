// The save dialog's data and its test hook; running the real dialog is the
// layer's.
#include "win/CFileDialog.h"

#include "win/CWinApp.h"
#include "win/DefaultExtension.h"
#include "win/WinHooks.h"

CFileDialog::CFileDialog(bool openFileDialog, const char* defaultExt, const char* fileName, UINT flags,
                         const char* /*filter*/, CWnd* parent)
    : m_open(openFileDialog),
      m_defaultExt(defaultExt ? defaultExt : ""),
      m_fileName(fileName ? fileName : ""),
      m_flags(flags),
      m_parent(parent) {
  // Removes one leading point, so ".txt" and "txt" both become "txt"; an empty extension is left
  // alone, as front() needs a character.
  if (!m_defaultExt.empty() && m_defaultExt.front() == '.') m_defaultExt.erase(0, 1);
}

bool CFileDialog::AnsweredByHook(int* result) {
  const FileDialogHook& hook = CurrentFileDialogHook();
  if (!hook) return false;
  FileDialogCall call;
  call.open = m_open;
  call.defaultExt = m_defaultExt;
  call.flags = m_flags;
  call.hasOwner = AfxOwnerFor(m_parent, nullptr) != nullptr;
  const std::optional<std::string> chosen = hook(call);
  // An empty optional is the hook's way to cancel. It still counts as answered, and m_path keeps
  // its earlier value, so GetPathName is meaningful only after IDOK.
  if (!chosen) {
    *result = IDCANCEL;
    return true;
  }
  m_path = WithDefaultExtension(*chosen, m_defaultExt);
  *result = IDOK;
  return true;
}

std::string CFileDialog::GetPathName() const { return m_path; }
