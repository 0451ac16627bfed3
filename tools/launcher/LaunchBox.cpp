/*
 * Asks for the directory's folder in a Qt message box that opens again until a picked folder
 * passes PickedFolderFaultText or the user leaves. Two values carry over from round to round: the
 * text shown, which becomes the fault of the last refused folder, and the place where the picker
 * starts. Text is kept as UTF-8 in std::string and turned into QString at the widgets.
 */
#include "tools/launcher/LaunchBox.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <optional>
#include <string>

#include "tools/launcher/LaunchFolder.h"
#include "tools/terminal/Translation.h"

namespace {

// The program's name, the same in every language.
const char kTitle[] = "Зоргуль";

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

QString PickFolderWithDialog(QWidget* parent, const QString& start) {
  return QFileDialog::getExistingDirectory(
      parent, QString::fromUtf8(Translated("The directory's folder")), start);
}

std::string AskDirectoryFolder(const std::string& text, const std::string& start,
                               const TFolderPicker& pick) {
  std::string shown = text;
  QString from = FromUtf8(start);
  for (;;) {
    QMessageBox box(
        QMessageBox::Warning, QString::fromUtf8(kTitle),
        FromUtf8(shown) + QStringLiteral("\n\n") +
            QString::fromUtf8(Translated("Choose the directory's folder, the one that holds the "
                                         "files phone.dbf and streets.bin: Зоргуль will remember "
                                         "it and open it straight away from then on.")));
    // The text carries a folder's name, which Qt could otherwise take for rich text if it held
    // something like a tag.
    box.setTextFormat(Qt::PlainText);
    QPushButton* choose =
        box.addButton(QString::fromUtf8(Translated("Choose a folder…")), QMessageBox::AcceptRole);
    QPushButton* leave = box.addButton(QString::fromUtf8(Translated("Quit")), QMessageBox::RejectRole);
    box.setDefaultButton(choose);
    box.setEscapeButton(leave);
    box.exec();
    // Escape and closing the box count as the leave button, so whatever is not choose ends the
    // loop.
    if (box.clickedButton() != choose) return {};
    const QString picked = pick(&box, from);
    if (picked.isEmpty()) continue;
    std::string folder = ToUtf8(picked);
    // Set before the check, so that a refused folder is also where the next pick starts.
    from = picked;
    const std::optional<std::string> fault = PickedFolderFaultText(folder);
    if (!fault) return folder;
    shown = *fault;
  }
}

void TellUser(const std::string& text) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kTitle), FromUtf8(text));
  box.setTextFormat(Qt::PlainText);
  box.exec();
}
