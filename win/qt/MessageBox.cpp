// The message box over the toolkit; the echo, the test hook and the fatal
// box are the shared MessageBox.cpp.
#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

#include "win/WindowLayer.h"
#include "win/qt/AddressSpace.h"
#include "win/qt/QtWindow.h"

namespace {

// How long a box asked for on another thread waits for the toolkit's thread
// to take it up before going on without it.
constexpr std::chrono::seconds kTakenWithin{5};

int ShowOnThisThread(const MessageBoxCall& call, HWND owner) {
  // A box that cannot be made (no memory left for it) is not shown; the
  // text on standard error is then all there is.
  try {
    const QMessageBox::Icon icon =
        (call.type & 0xF0u) == MB_ICONERROR ? QMessageBox::Critical : QMessageBox::NoIcon;
    QWidget* ownerWidget = WidgetOf(owner) ? WidgetOf(owner)->window() : nullptr;
    QMessageBox box(icon, QString::fromUtf8(call.caption), QString::fromUtf8(call.text), QMessageBox::Ok,
                    ownerWidget);
    if (!ownerWidget || (call.type & MB_TASKMODAL)) box.setWindowModality(Qt::ApplicationModal);
    box.exec();
  } catch (...) {
  }
  return IDOK;
}

// A box asked for on another thread (a fatal error on one of the toolkit's
// own threads): only the toolkit's thread shows windows, so it is asked to
// show this one, and the asking thread waits until the box has been closed.
// Should the toolkit's thread not take it up within kTakenWithin (it is
// itself stuck), the asking thread goes on without the box. One at a time:
// the fatal box is shown once.
int ShowFromAnotherThread(const MessageBoxCall& call) {
  enum State { kAsked, kShown, kClosed };
  static std::atomic<int> state;
  state = kAsked;
  try {
    const bool asked = QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [call] {
          state = kShown;
          ShowOnThisThread(call, nullptr);
          state = kClosed;
        },
        Qt::QueuedConnection);
    if (!asked) return IDOK;
  } catch (...) {
    return IDOK;
  }
  const auto asked = std::chrono::steady_clock::now();
  while (state != kClosed) {
    if (state == kAsked && std::chrono::steady_clock::now() - asked > kTakenWithin) return IDOK;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return IDOK;
}

}  // namespace

void MakeRoomForTheFatalBox() { GiveRoomToTheFatalBox(); }

int ShowMessageBox(const MessageBoxCall& call, HWND owner) {
  // Without the toolkit's application object no window can be shown; the
  // text on standard error is then all there is.
  QCoreApplication* application = QCoreApplication::instance();
  if (!qobject_cast<QApplication*>(application)) return IDOK;
  if (QThread::currentThread() != application->thread()) return ShowFromAnotherThread(call);
  return ShowOnThisThread(call, owner);
}
