// The launcher's box through the real widgets on the offscreen platform: a
// driver answers each box that opens with the button named, and a stand-in
// for the folder dialog gives the folders of the test. In the tests' Russian
// locale the box reads Russian; under the C locale, English.
#include "tools/launcher/LaunchBox.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QVariant>

#include <deque>
#include <string>
#include <vector>

#include "testing/TestFolder.h"
#include "tools/launcher/LaunchFolder.h"
#include "tools/launcher/testing/LaunchTestLocale.h"

namespace {

// Presses one button of each box shown, in the order given, and notes the
// boxes' texts and buttons.
class BoxDriver {
 public:
  explicit BoxDriver(std::deque<QString> presses) : presses_(std::move(presses)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
    timer_.start(5);
  }

  std::vector<std::string> texts;
  std::vector<QStringList> buttons;

 private:
  void Answer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A mark on the box itself: the next box may lie at the same address.
    if (!box || !box->isVisible() || box->property("answered").toBool()) return;
    box->setProperty("answered", true);
    texts.push_back(box->text().toStdString());
    QStringList names;
    for (QAbstractButton* button : box->buttons()) names << button->text();
    buttons.push_back(names);
    const QString press = presses_.empty() ? QStringLiteral("Выход") : presses_.front();
    if (!presses_.empty()) presses_.pop_front();
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == press) {
        button->click();
        return;
      }
    }
    ADD_FAILURE() << "no button " << press.toStdString();
    box->reject();
  }

  std::deque<QString> presses_;
  QTimer timer_;
};

const QString kChoose = QStringLiteral("Выбрать папку…");
const QString kLeave = QStringLiteral("Выход");

// A folder dialog that gives the folders of the test in turn (an empty one
// for a cancelled dialog) and notes where it was started.
struct StagedPicker {
  std::deque<std::string> folders;
  std::vector<std::string> starts;

  TFolderPicker Picker() {
    return [this](QWidget*, const QString& start) {
      starts.push_back(start.toStdString());
      const std::string folder = folders.empty() ? std::string() : folders.front();
      if (!folders.empty()) folders.pop_front();
      return QString::fromStdString(folder);
    };
  }
};

}  // namespace

TEST(AskDirectoryFolderTest, LeavingGivesNoFolder) {
  BoxDriver driver({kLeave});
  StagedPicker picker;
  EXPECT_EQ(AskDirectoryFolder("В папке справочника нет файла streets.bin:\n/d", "/h", picker.Picker()),
            "");
  ASSERT_EQ(driver.texts.size(), 1u);
  EXPECT_EQ(driver.buttons[0], QStringList({kChoose, kLeave}));
  EXPECT_NE(driver.texts[0].find("нет файла streets.bin:\n/d"), std::string::npos);
  EXPECT_NE(driver.texts[0].find("Выберите папку справочника"), std::string::npos);
  EXPECT_TRUE(picker.starts.empty());
}

TEST(AskDirectoryFolderTest, AFolderWithoutTheFilesIsNamedUntilOneHasThem) {
  TestFolder base;
  ASSERT_TRUE(base.Ok());
  const std::string half = base.Path("half");
  const std::string whole = base.Path("whole");
  std::filesystem::create_directories(TestFolder::Utf8Path(half));
  std::filesystem::create_directories(TestFolder::Utf8Path(whole));
  TestFolder::WriteBytes(half + "/phone.dbf", {});
  TestFolder::WriteBytes(whole + "/phone.dbf", {});
  TestFolder::WriteBytes(whole + "/streets.bin", {});

  // Cancelled once, then a folder that lacks a file, then the right one.
  BoxDriver driver({kChoose, kChoose, kChoose});
  StagedPicker picker{{"", half, whole}, {}};
  EXPECT_EQ(AskDirectoryFolder("Папки справочника нет:\n/gone", "/h", picker.Picker()), whole);
  ASSERT_EQ(driver.texts.size(), 3u);
  EXPECT_NE(driver.texts[0].find("/gone"), std::string::npos);
  EXPECT_EQ(driver.texts[1], driver.texts[0]);
  EXPECT_NE(driver.texts[2].find("нет файла streets.bin:\n" + half), std::string::npos);
  // The dialog starts where the user was last.
  EXPECT_EQ(picker.starts, (std::vector<std::string>{"/h", "/h", half}));
}

TEST(AskDirectoryFolderTest, TheBoxIsEnglishUnderTheCLocale) {
  TestFolder base;
  ASSERT_TRUE(base.Ok());
  const std::string half = base.Path("half");
  std::filesystem::create_directories(TestFolder::Utf8Path(half));
  TestFolder::WriteBytes(half + "/phone.dbf", {});
  ScopedLocale plain("C");
  ASSERT_TRUE(plain.IsSet());
  const QString choose = QStringLiteral("Choose a folder…");
  const QString quit = QStringLiteral("Quit");
  BoxDriver driver({choose, quit});
  StagedPicker picker{{half}, {}};
  EXPECT_EQ(
      AskDirectoryFolder(FolderFault(base.Path("gone")).value_or("") + ":\n/gone", "/h", picker.Picker()),
      "");
  ASSERT_EQ(driver.texts.size(), 2u);
  EXPECT_EQ(driver.buttons[0], QStringList({choose, quit}));
  EXPECT_EQ(driver.buttons[1], QStringList({choose, quit}));
  EXPECT_EQ(
      driver.texts[0],
      "The directory's folder does not exist:\n/gone\n\nChoose the directory's folder, the one that "
      "holds the files phone.dbf and streets.bin: Зоргуль will remember it and open it straight away "
      "from then on.");
  EXPECT_EQ(driver.texts[1].rfind("The directory's folder has no file streets.bin:\n" + half +
                                      "\n\nThis folder was chosen in the folder dialog.\n\nChoose the",
                                  0),
            0u)
      << driver.texts[1];
}
