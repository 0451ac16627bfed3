// main() of test programs with windows: the common controls, then every
// test. Boxes and file dialogs are answered (OK, cancel) until a test sets
// its own hook, so that no test waits for a person.
#include <gtest/gtest.h>

#include "win/WinHooks.h"
#include "win/WindowLayer.h"
#include "win/win32/WinTypes.h"

int main(int argc, char** argv) {
  InitialiseWindowLayer();
  testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SetMessageBoxHook([](const MessageBoxCall&) { return IDOK; });
  SetFileDialogHook([](const FileDialogCall&) { return std::optional<std::string>(); });
  return RUN_ALL_TESTS();
}
