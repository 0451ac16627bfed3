// The message box over the toolkit; the echo, the test hook and the fatal
// box are the shared MessageBox.cpp.
#include <QApplication>
#include <QMessageBox>

#include "win/WindowLayer.h"
#include "win/qt/QtWindow.h"

int ShowMessageBox(const MessageBoxCall& call, HWND owner) {
  // Without the toolkit's application object no window can be shown; the
  // text on standard error is then all there is.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return IDOK;
  const QMessageBox::Icon icon =
      (call.type & 0xF0u) == MB_ICONERROR ? QMessageBox::Critical : QMessageBox::NoIcon;
  QWidget* ownerWidget = WidgetOf(owner) ? WidgetOf(owner)->window() : nullptr;
  QMessageBox box(icon, QString::fromUtf8(call.caption), QString::fromUtf8(call.text), QMessageBox::Ok,
                  ownerWidget);
  if (!ownerWidget || (call.type & MB_TASKMODAL)) box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  return IDOK;
}
