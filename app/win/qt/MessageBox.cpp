// Message boxes: each is written to standard error first, so that a failure
// at start-up is visible from a terminal, then shown (or answered by the test
// hook).
#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <cstdio>

#include "CWnd.h"
#include "QtWindow.h"
#include "WinHooks.h"

int ShowMessageBox(const MessageBoxCall& call, QWidget* owner) {
  if (const MessageBoxHook& hook = CurrentMessageBoxHook()) return hook(call);
  // Without the toolkit's application object no window can be shown; the
  // text on standard error is then all there is.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return IDOK;
  const QMessageBox::Icon icon =
      (call.type & 0xF0u) == MB_ICONERROR ? QMessageBox::Critical : QMessageBox::NoIcon;
  QMessageBox box(icon, QString::fromUtf8(call.caption), QString::fromUtf8(call.text),
                  QMessageBox::Ok, owner);
  if (!owner || (call.type & MB_TASKMODAL)) box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  return IDOK;
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
  MessageBoxCall call;
  call.text = text ? text : "";
  call.caption = caption ? caption : "Error";
  call.type = type;
  call.hasOwner = WidgetOf(m_hWnd) != nullptr;
  EchoMessageBox(call);
  return ShowMessageBox(call, WidgetOf(m_hWnd) ? WidgetOf(m_hWnd)->window() : nullptr);
}

void ShowFatalBox(const char* caption, const char* message) {
  MessageBoxCall call;
  call.text = message ? message : "";
  call.caption = caption ? caption : "Fatal error";
  call.type = MB_OK | MB_ICONERROR | MB_TASKMODAL;
  call.hasOwner = false;
  ShowMessageBox(call, nullptr);
}
