// The save dialog over the system's common dialog (GetSaveFileNameW): the
// system adds the default extension and asks before a file is replaced. The
// path comes back as UTF-8, the encoding of file names here, so a folder
// whose name the ANSI code page lacks is still reached.
#include "win/CFileDialog.h"

#include <vector>

#include "win/CWinApp.h"
#include "win/win32/Text.h"

int CFileDialog::DoModal() {
  m_path.clear();
  int answer = IDCANCEL;
  if (AnsweredByHook(&answer)) return answer;

  // Room for the longest path the system knows.
  std::vector<wchar_t> file(32768, L'\0');
  const std::wstring initial = WideFromUtf8(m_fileName.c_str());
  initial.copy(file.data(), std::min(initial.size(), file.size() - 1));
  const std::wstring extension = WideFromUtf8(m_defaultExt.c_str());
  CWnd* owner = AfxOwnerFor(m_parent, nullptr);

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner ? owner->GetSafeHwnd() : nullptr;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  // The current folder stays where the program started: the data files are
  // looked for there.
  dialog.Flags = m_flags | OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
  const BOOL chosen = m_open ? ::GetOpenFileNameW(&dialog) : ::GetSaveFileNameW(&dialog);
  if (!chosen) return IDCANCEL;
  m_path = Utf8FromWide(std::wstring(file.data()));
  return IDOK;
}
