// The save dialog through its test hook, and the default extension rule.
#include "CFileDialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "DefaultExtension.h"
#include "WinHooks.h"

namespace {

// Checks WithDefaultExtension on a table of paths, then runs CFileDialog::DoModal with a hook
// answering in place of the user. The fixture puts a cancelling hook back after each test, so a
// test's own hook does not outlive it.
TEST(DefaultExtension, AddsTheExtensionOnlyToANameWithoutOne) {
  const struct Case {
    const char* path;
    const char* extension;
    const char* expected;
  } cases[] = {
      {"/home/user/result", "txt", "/home/user/result.txt"},
      {"/home/user/result.txt", "txt", "/home/user/result.txt"},
      {"/home/user/result.csv", "txt", "/home/user/result.csv"},
      {"/home/user/result.", "txt", "/home/user/result."},
      {"/home/user/.hidden", "txt", "/home/user/.hidden"},
      {"/home/us.er/result", "txt", "/home/us.er/result.txt"},  // the point of a folder counts not
      {"result", "txt", "result.txt"},
      {"/home/user/Итоги", "txt", "/home/user/Итоги.txt"},
      {"/home/user/result", "", "/home/user/result"},
      {"/home/user/", "txt", "/home/user/"},
      {"", "txt", ""},
  };
  // A point anywhere in the last path component counts, even a leading or trailing one, so
  // ".hidden" and "result." stay as they are. An empty component, as in "/home/user/", gets no
  // extension either.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(WithDefaultExtension(c.path, c.extension), c.expected);
  }
}

class FileDialogTest : public testing::Test {
 protected:
  void TearDown() override {
    SetFileDialogHook([](const FileDialogCall&) { return std::optional<std::string>(); });
  }
};

TEST_F(FileDialogTest, HookAnswersWithAPathOrACancel) {
  const struct Case {
    std::optional<std::string> answer;
    int result;
    const char* path;
  } cases[] = {
      {"/tmp/list", IDOK, "/tmp/list.txt"},
      {"/tmp/list.dat", IDOK, "/tmp/list.dat"},
      {std::nullopt, IDCANCEL, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<FileDialogCall> calls;
    // The hook refers to calls and c, which live for one pass of the loop, so each pass sets a new
    // hook and TearDown replaces the last one.
    SetFileDialogHook([&](const FileDialogCall& call) {
      calls.push_back(call);
      return c.answer;
    });
    CFileDialog dialog(false, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr);
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(dialog.GetPathName(), c.path);
    // Stops the test here when the hook was not called, since calls[0] would then read past an
    // empty vector.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].open);
    EXPECT_EQ(calls[0].defaultExt, "txt");
    // OFN_HIDEREADONLY (4) | OFN_OVERWRITEPROMPT (2) = 6.
    EXPECT_EQ(calls[0].flags, 6u);
  }
}

}  // namespace
