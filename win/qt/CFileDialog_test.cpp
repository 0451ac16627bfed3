// The save dialog through its test hook, and the default extension rule.
#include "win/CFileDialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "testing/TestFolder.h"
#include "win/DefaultExtension.h"
#include "win/WinHooks.h"

namespace {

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
    SetFileDialogHook([&](const FileDialogCall& call) {
      calls.push_back(call);
      return c.answer;
    });
    CFileDialog dialog(false, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr);
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(dialog.GetPathName(), c.path);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].open);
    EXPECT_EQ(calls[0].defaultExt, "txt");
    EXPECT_EQ(calls[0].flags, 6u);
  }
}

// The toolkit's own save dialog, answered as a user does: the name is chosen
// in it, and a question about replacing a file is answered with yes. A link
// that leads to no file yet is asked about like an existing file: the save
// replaces what it names.
TEST_F(FileDialogTest, ReplacingAnExistingFileOrALinkIsAskedAboutFirst) {
  SetFileDialogHook(nullptr);  // the real dialog
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  ASSERT_TRUE(TestFolder::WriteBytes(folder.Path("old.txt"), {'o', 'l', 'd'}));
  ASSERT_EQ(symlink("nowhere.txt", folder.Path("dangling.txt").c_str()), 0);
  ASSERT_EQ(symlink("old.txt", folder.Path("link.txt").c_str()), 0);
  const struct Case {
    const char* typed;
    bool asked;
  } cases[] = {
      {"new.txt", false}, {"old.txt", true},
      {"old", true},  // the default extension names the existing file
      {"link.txt", true}, {"dangling.txt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    bool chosen = false;
    bool asked = false;
    int ticks = 0;
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      // A dialog that stays open after all is cancelled, so that the test
      // fails instead of waiting.
      if (++ticks > 500 && modal != nullptr) {
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        return;
      }
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        asked = true;
        box->button(QMessageBox::Yes)->click();
      } else if (auto* files = qobject_cast<QFileDialog*>(modal); files != nullptr && !chosen) {
        chosen = true;
        files->setDirectory(QString::fromStdString(folder.Path("")));
        // Typed into the name's line, as a user does.
        if (auto* name = files->findChild<QLineEdit*>("fileNameEdit"))
          name->setText(QString::fromUtf8(c.typed));
        QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
      }
    });
    user.start();
    CFileDialog dialog(false, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    user.stop();
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(dialog.GetPathName(), WithDefaultExtension(folder.Path(c.typed), "txt"));
  }
}

}  // namespace
