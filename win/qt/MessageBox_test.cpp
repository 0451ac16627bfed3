// Message boxes: standard error, the test hook, and the real box.
#include "win/qt/QtWindow.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "core/FatalError.h"
#include "win/CWnd.h"
#include "win/WinHooks.h"
#include "win/WindowLayer.h"
#include "win/testing/qt/TestDialog.h"

namespace {

// Puts message boxes through two routes: a hook that records each call and answers IDOK at once,
// and, with the hook removed, the real box. A real box blocks its caller, so those tests queue a
// timer callback first; it runs in the box's own event loop, reads the box and presses OK. The
// hook is set through a free function and outlives the fixture, so SetUp and TearDown both replace
// it.
class MessageBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    AfxSetResources(&TestResources());
    SetMessageBoxHook([this](const MessageBoxCall& call) {
      calls.push_back(call);
      return IDOK;
    });
  }
  // The hook from SetUp captures this fixture, which is gone after the test, so one that captures
  // nothing takes its place. A null hook would instead let a later box open and wait for a click.
  void TearDown() override {
    SetMessageBoxHook([](const MessageBoxCall&) { return IDOK; });
  }
  std::vector<MessageBoxCall> calls;
};

TEST_F(MessageBoxTest, WritesToStandardErrorAndAsksTheHook) {
  TestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  CWnd unattached;
  // The expected owner follows the window's state: a CWnd with no window behind it gives none,
  // while a created dialog and a control inside it both count as owners.
  const struct Case {
    CWnd* window;
    const char* text;
    const char* caption;
    UINT type;
    bool owned;
  } cases[] = {
      {&unattached, "Ошибка базы phone.dbf", "Фатальная ошибка", MB_OK, false},
      {&dialog, "Немогу открыть файл streets.bin", "Фатальная ошибка", MB_OK, true},
      {&dialog.m_Phone, "Текст", "Ошибка", MB_OK | MB_ICONERROR, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case expects exactly one recorded call; without this the second case would find two.
    calls.clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.window->MessageBox(c.text, c.caption, c.type), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(c.caption) + ": " + c.text + "\n");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, c.text);
    EXPECT_EQ(calls[0].caption, c.caption);
    EXPECT_EQ(calls[0].type, c.type);
    EXPECT_EQ(calls[0].hasOwner, c.owned);
  }
}

TEST_F(MessageBoxTest, FatalBoxIsATaskModalErrorBoxThroughTheSamePath) {
  testing::internal::CaptureStderr();
  ShowFatalBox(kFatalCaption, "Out of memory");
  // FatalError itself writes the message; the box does not repeat it.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].caption, "Fatal error");
  EXPECT_EQ(calls[0].text, "Out of memory");
  // The flags combine to 0x2010: the 0x10 part selects the error icon, and 0x2000 makes the box
  // modal to the whole application.
  EXPECT_EQ(calls[0].type, MB_OK | MB_ICONERROR | MB_TASKMODAL);
  EXPECT_FALSE(calls[0].hasOwner);
}

TEST_F(MessageBoxTest, WithoutAHookTheBoxIsShownUntilOkIsPressed) {
  SetMessageBoxHook(nullptr);
  const struct Case {
    UINT type;
    QMessageBox::Icon icon;
  } cases[] = {{MB_OK, QMessageBox::NoIcon}, {MB_OK | MB_ICONERROR, QMessageBox::Critical}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    QString caption, text;
    // Starts as an icon that neither case expects, so a box that was never read fails the
    // comparison.
    QMessageBox::Icon icon = QMessageBox::Information;
    int buttons = 0;
    // Context object of the timers: a retry still pending when the pass ends is dropped with it,
    // and can't run on captured locals that no longer exist.
    QObject context;
    // Checks the box once it is up, then presses its OK button.
    std::function<void()> answer = [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // The box may not be up at the first tick, so the callback queues itself again 10 ms later.
      if (!box) {
        QTimer::singleShot(10, &context, answer);
        return;
      }
      caption = box->windowTitle();
      text = box->text();
      icon = box->icon();
      buttons = static_cast<int>(box->buttons().size());
      // The click ends the box's loop and lets MessageBox return. The box is a local of the
      // function showing it, so its values are copied out before this.
      box->button(QMessageBox::Ok)->click();
    };
    // Must be queued before MessageBox, which returns only after the click.
    QTimer::singleShot(0, &context, answer);
    CWnd window;
    testing::internal::CaptureStderr();
    EXPECT_EQ(window.MessageBox("Слишком большой файл streets.bin", "Фатальная ошибка", c.type), IDOK);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(caption, QString::fromUtf8("Фатальная ошибка"));
    EXPECT_EQ(text, QString::fromUtf8("Слишком большой файл streets.bin"));
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(buttons, 1);
  }
}

// A box asked for on another thread, as a fatal error on one of the
// toolkit's own threads asks for it, is shown by the toolkit's thread in its
// loop, and the asking thread waits until it has been closed.
TEST_F(MessageBoxTest, ABoxAskedForOnAnotherThreadIsShownByTheToolkitsThread) {
  SetMessageBoxHook(nullptr);
  // Written by the asking thread and read by this one, hence atomic; the other captured variables
  // are touched on this thread alone.
  std::atomic<bool> returned{false};
  QString caption;
  bool onToolkitThread = false;
  bool askerWaited = false;
  QObject context;
  std::function<void()> answer = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      QTimer::singleShot(10, &context, answer);
      return;
    }
    caption = box->windowTitle();
    onToolkitThread = box->thread() == QThread::currentThread();
    // Read before the click, while the asker must still be polling for the box to close.
    askerWaited = !returned;
    box->button(QMessageBox::Ok)->click();
  };
  QTimer::singleShot(0, &context, answer);
  const MessageBoxCall call{"Out of memory", kFatalCaption, MB_OK | MB_ICONERROR | MB_TASKMODAL, false};
  std::thread asker([&] {
    ShowMessageBox(call, nullptr);
    returned = true;
  });
  // The toolkit's thread goes on with its loop, as the window's does.
  QElapsedTimer waited;
  // The 20 second limit exceeds the 5 seconds after which the asker gives up on an untaken box, so
  // that case ends the loop through returned and fails on the empty caption.
  waited.start();
  while (!returned && waited.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  // A std::thread destroyed while still joinable terminates the process.
  asker.join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(caption, QString::fromUtf8(kFatalCaption));
  EXPECT_TRUE(onToolkitThread);
  EXPECT_TRUE(askerWaited);
}

}  // namespace
