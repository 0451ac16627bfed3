/*
 * Gives the window tests their files, their Windows-1251 texts and their simulated user.
 * WorkingFolder moves the process into a temporary folder, so the relative paths of WriteBytes,
 * ReadBytes and FileExists land there until its destructor moves back. TypeQuery empties the
 * inputs that InputOf finds and sends each text through TypedText and TypeText as key events.
 * ModalWatcher polls by timer, because a modal window holds up the test code that opened it.
 */
#include "DirectoryFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "CDirectoryDlg.h"

WorkingFolder::WorkingFolder() {
  std::error_code error;
  previous_ = std::filesystem::current_path(error).string();
  std::string pattern = (std::filesystem::temp_directory_path(error) / "zorgul_app.XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs a writable buffer with its own NUL.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // On failure root_ stays empty and ok_ false, so the destructor removes nothing.
  if (mkdtemp(buffer.data()) == nullptr) return;
  root_ = buffer.data();
  std::filesystem::current_path(root_, error);
  ok_ = !error;
}

WorkingFolder::~WorkingFolder() {
  std::error_code ignored;
  // The folder is left before it is removed, since some systems refuse to delete a current
  // directory.
  if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
  if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
}

DbfWriter DirectoryTable(std::uint8_t surnameWidth, std::uint8_t streetWidth) {
  DbfWriter writer({{"PHONE", 'C', kPhoneFieldWidth},
                    {"NAME", 'C', surnameWidth},
                    {"STREET", 'C', streetWidth},
                    {"HOUSE", 'C', kHouseWidth},
                    {"FLAT", 'C', kFlatWidth}});
  writer.RightAlign(0);
  return writer;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only then still shows in the result.
  file.close();
  return static_cast<bool>(file);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

QString TypedText(const std::string& cp1251) {
  QString text;
  for (const char c : cp1251) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0xC0) {
      // The 64 letters lie in the same order in both codes: 0xC0 gives U+0410 and 0xFF gives
      // U+044F.
      text += QChar(static_cast<char16_t>(0x0410 + (byte - 0xC0)));  // А to я
    } else if (byte == 0xA8) {
      text += QChar(static_cast<char16_t>(0x0401));  // Ё
    } else if (byte == 0xB8) {
      text += QChar(static_cast<char16_t>(0x0451));  // ё
    } else {
      text += QChar(static_cast<char16_t>(byte));
    }
  }
  return text;
}

std::string Cp1251(const char* utf8) {
  std::string bytes;
  // The loop sees UTF-16 units, so a character beyond U+FFFF yields two '?'.
  for (const QChar c : QString::fromUtf8(utf8)) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
      bytes += static_cast<char>(u);
    } else if (u >= 0x0410 && u <= 0x044F) {
      bytes += static_cast<char>(0xC0 + (u - 0x0410));
    } else if (u == 0x0401) {
      bytes += '\xA8';
    } else if (u == 0x0451) {
      bytes += '\xB8';
    } else {
      bytes += '?';
    }
  }
  return bytes;
}

ModalWatcher::ModalWatcher(const QWidget* main) : main_(main) {
  QObject::connect(&timer_, &QTimer::timeout, [this] { Check(); });
  timer_.start(10);
}

void ModalWatcher::Check() {
  QWidget* modal = QApplication::activeModalWidget();
  // The main dialog is itself the active modal window during its own modal run, so it is skipped;
  // a window not yet visible is left for a later tick.
  if (modal == nullptr || modal == main_ || !modal->isVisible()) return;
  Seen seen;
  seen.title = modal->windowTitle();
  for (const QLabel* label : modal->findChildren<QLabel*>()) seen.labels << label->text();
  QPushButton* ok = nullptr;
  for (QPushButton* button : modal->findChildren<QPushButton*>()) {
    seen.buttons << button->text();
    if (button->text() == QStringLiteral("OK")) ok = button;
  }
  // window() climbs to the top level, so a box whose parent is a control inside the main dialog
  // counts too.
  seen.ownedByMain = main_ != nullptr && modal->parentWidget() != nullptr &&
                     modal->parentWidget()->window() == main_;
  // Recorded before the window is answered, since the answer may close it.
  seen_.push_back(seen);
  if (ok != nullptr) {
    ok->click();
  } else {
    modal->close();
  }
}

void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
      QTest::keyClick(widget, static_cast<char>(c.unicode()));
    } else {
      // A letter such as Ж has no Latin-1 key, so the event carries it as text with an unknown key
      // code.
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

// The id must belong to an existing control; the result is null when that control is neither a
// combo box nor a line edit.
QLineEdit* InputOf(const CDirectoryDlg& dialog, int id) {
  QWidget* widget = dialog.GetDlgItem(id)->Widget();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->lineEdit();
  return qobject_cast<QLineEdit*>(widget);
}

void TypeQuery(const CDirectoryDlg& dialog,
               const std::string (&texts)[TSubscriber::kFieldCount]) {
  for (int i = 0; i < 5; ++i) {
    QLineEdit* input = InputOf(dialog, kQueryInputs[i]);
    input->clear();
    TypeText(input, TypedText(texts[i]));
  }
}
