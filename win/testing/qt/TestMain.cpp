// main() of test programs with windows: the toolkit on the offscreen
// platform (unless the environment names another), then every test. Boxes
// and file dialogs are answered (OK, cancel) until a test sets its own hook,
// so that no test waits for a person.
#include <gtest/gtest.h>
#include <QApplication>

#include <cstdlib>

#include "win/WinHooks.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SetMessageBoxHook([](const MessageBoxCall&) { return IDOK; });
  SetFileDialogHook([](const FileDialogCall&) { return std::optional<std::string>(); });
  return RUN_ALL_TESTS();
}
