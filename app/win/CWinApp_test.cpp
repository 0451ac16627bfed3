// The application object and the end of the process.
#include "CWinApp.h"

#include <gtest/gtest.h>

#include <cstdio>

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

}  // namespace
