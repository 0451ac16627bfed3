// The save dialog, and its test hook.
#include "CFileDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QStringList>

#include "CWinApp.h"
#include "DefaultExtension.h"
#include "WinTesting.h"

namespace {

FileDialogHook& Hook() {
  static FileDialogHook hook;
  return hook;
}

}  // namespace

void SetFileDialogHook(FileDialogHook hook) { Hook() = std::move(hook); }

CFileDialog::CFileDialog(bool openFileDialog, const char* defaultExt, const char* fileName, UINT flags,
                         const char* /*filter*/, CWnd* parent)
    : m_open(openFileDialog),
      m_defaultExt(defaultExt ? defaultExt : ""),
      m_fileName(fileName ? fileName : ""),
      m_flags(flags),
      m_parent(parent) {
  // Drops one leading point, so ".txt" and "txt" both become "txt", the form without the point
  // that WithDefaultExtension is given later.
  if (!m_defaultExt.empty() && m_defaultExt.front() == '.') m_defaultExt.erase(0, 1);
}

int CFileDialog::DoModal() {
  m_path.clear();
  if (Hook()) {
    FileDialogCall call;
    call.open = m_open;
    call.defaultExt = m_defaultExt;
    call.flags = m_flags;
    const std::optional<std::string> chosen = Hook()(call);
    if (!chosen) return IDCANCEL;
    m_path = WithDefaultExtension(*chosen, m_defaultExt);
    return IDOK;
  }
  // Without a parent the application's main window owns the dialog, so that
  // it stays above the window it blocks.
  QWidget* owner = m_parent ? m_parent->Widget() : nullptr;
  if (!owner && AfxGetApp() && AfxGetApp()->m_pMainWnd) owner = AfxGetApp()->m_pMainWnd->Widget();
  if (!owner) owner = QApplication::activeWindow();
  QFileDialog dialog(owner);
  // The toolkit's own dialog: a desktop's native one adds the default suffix
  // only after it has closed, so it would ask about replacing "name" and then
  // replace "name.txt" unasked.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(m_open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QString::fromUtf8(m_defaultExt));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, (m_flags & OFN_OVERWRITEPROMPT) == 0);
  if (!m_fileName.empty()) dialog.selectFile(QFile::decodeName(m_fileName.c_str()));
  if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return IDCANCEL;
  // The dialog has added the default suffix already; the rule is the same,
  // so applying it again changes nothing and keeps both paths alike.
  m_path = WithDefaultExtension(QFile::encodeName(files.first()).toStdString(), m_defaultExt);
  return IDOK;
}

std::string CFileDialog::GetPathName() const { return m_path; }
