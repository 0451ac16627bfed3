// The clipboard over the toolkit's: the text goes there as a string, which
// the platform offers to other programs as UTF-8 text.
#include "win/Clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>

#include "win/qt/Cp1251.h"

bool SetClipboardText(CWnd& /*owner*/, std::string_view windows1251) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  const QByteArray bytes(windows1251.data(), static_cast<qsizetype>(windows1251.size()));
  clipboard->setText(DecodeCp1251(bytes), QClipboard::Clipboard);
  return true;
}

std::string ClipboardTextUtf8() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? clipboard->text(QClipboard::Clipboard).toStdString() : std::string();
}
