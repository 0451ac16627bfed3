// The application object and the end of the process.
#include "win/CWinApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>

#include "win/WinResources.h"
#include "win/qt/ExitProcess.h"

namespace {

TEST(WinApp, TheObjectRegistersItselfWhileItLives) {
  ASSERT_EQ(AfxGetApp(), nullptr);
  {
    CWinApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_TRUE(app.Enable3dControls());
    EXPECT_FALSE(app.InitInstance());
    CWinApp second;  // a second object does not replace the first
    EXPECT_EQ(AfxGetApp(), &app);
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST(WinApp, ExitProcessEndsAtOnceWithTheCodeAfterWrittenOutput) {
  for (UINT code : {0u, 1u, 7u}) {
    SCOPED_TRACE(code);
    EXPECT_EXIT(
        {
          std::fputs("written before the end", stderr);
          ExitProcess(code);
        },
        testing::ExitedWithCode(static_cast<int>(code)), "written before the end");
  }
}

// Runs an application whose resources are in Russian; it writes the
// toolkit's text of a Cancel button.
[[noreturn]] void RunRussianApplication() {
  static const ResourceTable table{{}, {}, {}, "ru"};
  AfxSetResources(&table);
  struct ShowsACancelButton : CWinApp {
    bool InitInstance() override {
      const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
      std::fprintf(stderr, "[%s]\n", cancel.toUtf8().constData());
      return false;
    }
  } app;
  std::exit(AfxRunApplication());
}

// In a child, since the language and the application object are the whole
// process's.
TEST(WinAppDeathTest, TheToolkitSpeaksTheLanguageOfTheResources) {
  EXPECT_EXIT(RunRussianApplication(), testing::ExitedWithCode(0), "\\[Отмена\\]");
}

}  // namespace
