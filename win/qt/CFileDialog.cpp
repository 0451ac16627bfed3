// The save dialog over the toolkit.
#include "win/CFileDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "win/CWinApp.h"
#include "win/DefaultExtension.h"
#include "win/WinHooks.h"
#include "win/qt/QtWindow.h"

namespace {

// The toolkit's dialog asks before replacing only a file that exists; a link
// that leads to no file yet is replaced too (the save writes the file that it
// names), so it is asked about in the same words.
class ReplaceAskingDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

 protected:
  void accept() override {
    const QStringList files = selectedFiles();
    if (acceptMode() == AcceptSave && !testOption(DontConfirmOverwrite) && !files.isEmpty()) {
      const QFileInfo chosen(files.first());
      if (chosen.isSymLink() && !chosen.exists()) {
        const QString question = QFileDialog::tr("%1 already exists.\nDo you want to replace it?");
        if (QMessageBox::warning(this, windowTitle(), question.arg(chosen.fileName()),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes) {
          QFileDialog::accept();
        }
        return;
      }
    }
    QFileDialog::accept();
  }
};

}  // namespace

int CFileDialog::DoModal() {
  m_path.clear();
  int answer = IDCANCEL;
  if (AnsweredByHook(&answer)) return answer;
  QWidget* owner = WidgetOf(AfxOwnerFor(m_parent, nullptr));
  if (!owner) owner = QApplication::activeWindow();
  ReplaceAskingDialog dialog(owner);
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
