// The main dialog through its real widgets: the controls of its template, the
// focus and the Tab order, the list's columns, the street box filled from
// "streets.bin", the About box, Enter in the street box, and the ways the
// dialog ends.
#include "CDirectoryDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AboutCommand.h"
#include "DirectoryFixture.h"
#include "IconStore.h"
#include "Resources.h"

namespace {

std::string Bytes(const char* data, std::size_t size) { return std::string(data, size); }

// A main dialog made (not modally) from a small table and a street file in a
// fresh working folder. The dialog goes before the folder, so the table is
// closed when its file is removed.
class MainDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Ok());
    DbfWriter table = DirectoryTable();
    table.Add({"12345", Cp1251("Иванов И.И."), Cp1251("Ленина"), "1", "2"});
    table.Add({"234", Cp1251("Петров П.П."), Cp1251("Мира"), "10", "20"});
    table.Add({"5678", Cp1251("Сидоров С.С."), Cp1251("Ленинградская"), "3", ""});
    ASSERT_TRUE(table.WriteTo("phone.dbf"));
    ASSERT_TRUE(WriteBytes("streets.bin", Cp1251("Ленина") + '\0' + Cp1251("Мира") + '\0'));
  }

  // Makes the dialog window from the files in the folder and waits until it
  // is the active window.
  CDirectoryDlg& Open() {
    dialog_ = std::make_unique<CDirectoryDlg>(nullptr);
    EXPECT_TRUE(dialog_->Create());
    QWidget* window = dialog_->Widget();
    EXPECT_NE(window, nullptr);
    if (window != nullptr) {
      window->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
    return *dialog_;
  }

  QWidget* Control(int id) const {
    CWnd* control = dialog_->GetDlgItem(id);
    return control != nullptr ? control->Widget() : nullptr;
  }

  std::vector<std::string> StreetEntries() const {
    std::vector<std::string> entries;
    for (int i = 0; i < dialog_->m_Street.GetCount(); ++i) {
      std::string entry(static_cast<std::size_t>(dialog_->m_Street.GetLBTextLen(i)), '\0');
      dialog_->m_Street.GetLBText(i, entry.data());
      entries.push_back(entry);
    }
    return entries;
  }

  WorkingFolder folder_;
  std::unique_ptr<CDirectoryDlg> dialog_;
};

// Whether the keyboard focus is in control (or in a part of it, such as the
// edit part of the street box).
bool HasFocus(const QWidget* control) {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && control != nullptr && (focus == control || control->isAncestorOf(focus));
}

TEST_F(MainDialogTest, HasEveryControlOfItsTemplate) {
  Open();
  enum class Kind { Edit, Combo, List, Button, Progress };
  struct Case {
    int id;
    Kind kind;
    const char* text;  // program text (UTF-8) or directory text (ASCII here)
  };
  const Case cases[] = {
      {IDC_PHONE, Kind::Edit, ""},          {IDC_NAME, Kind::Edit, ""},
      {IDC_STREET, Kind::Combo, ""},        {IDC_HOUSE, Kind::Edit, ""},
      {IDC_FLAT, Kind::Edit, ""},           {IDC_RESULTS, Kind::List, "List2"},
      {IDC_SEARCH, Kind::Button, "Поиск"},  {IDC_SAVE, Kind::Button, "Сохранить"},
      {IDC_ABOUT, Kind::Button, "О программе"}, {IDOK, Kind::Button, "Выход"},
      {IDC_PROGRESS, Kind::Progress, "Progress1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "control " << c.id);
    QWidget* widget = Control(c.id);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    switch (c.kind) {
      case Kind::Edit:
        ASSERT_NE(qobject_cast<QLineEdit*>(widget), nullptr);
        break;
      case Kind::Combo: {
        auto* combo = qobject_cast<QComboBox*>(widget);
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(combo->isEditable());
        break;
      }
      case Kind::List:
        ASSERT_NE(qobject_cast<QTreeWidget*>(widget), nullptr);
        break;
      case Kind::Button: {
        auto* button = qobject_cast<QPushButton*>(widget);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(c.text));
        // "Поиск" is the default button, so Enter runs a search.
        EXPECT_EQ(button->isDefault(), c.id == IDC_SEARCH);
        break;
      }
      case Kind::Progress: {
        auto* bar = qobject_cast<QProgressBar*>(widget);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 100);
        EXPECT_EQ(bar->value(), 0);
        break;
      }
    }
    char text[64];
    dialog_->GetDlgItem(c.id)->GetWindowText(text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
  EXPECT_EQ(dialog_->m_Results.GetItemCount(), 0);
}

TEST_F(MainDialogTest, LabelsStandAboveTheirInputsInsideTheGroupBox) {
  Open();
  QWidget* window = dialog_->Widget();
  // The label of the name input reads as it always has; the column title
  // below is spelled right.
  struct Case {
    const char* label;
    int input;
  };
  const Case cases[] = {{"Телефон", IDC_PHONE}, {"Фимилия И.О.", IDC_NAME}, {"Улица", IDC_STREET},
                        {"Дом", IDC_HOUSE},     {"Квартира", IDC_FLAT}};
  const QList<QLabel*> labels = window->findChildren<QLabel*>();
  EXPECT_EQ(labels.size(), 5);
  const QList<QGroupBox*> groups = window->findChildren<QGroupBox*>();
  ASSERT_EQ(groups.size(), 1);
  const QRect group = groups.front()->geometry();
  EXPECT_EQ(groups.front()->title(), QString::fromUtf8("Форма запроса"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QLabel* label = nullptr;
    for (const QLabel* candidate : labels) {
      if (candidate->text() == QString::fromUtf8(c.label)) label = candidate;
    }
    ASSERT_NE(label, nullptr);
    const QRect input = Control(c.input)->geometry();
    EXPECT_EQ(label->geometry().left(), input.left());
    EXPECT_LE(label->geometry().bottom(), input.top());
    EXPECT_TRUE(group.contains(input));
    EXPECT_TRUE(group.contains(label->geometry()));
  }
  // The buttons stand in a column right of the group, the list fills the
  // width below it, and the progress bar runs along the whole bottom edge.
  for (const int id : {IDC_SEARCH, IDC_SAVE, IDC_ABOUT, IDOK}) {
    EXPECT_GT(Control(id)->geometry().left(), group.right());
  }
  const QRect list = Control(IDC_RESULTS)->geometry();
  EXPECT_GT(list.top(), group.bottom());
  const QRect bar = Control(IDC_PROGRESS)->geometry();
  EXPECT_EQ(bar.left(), 0);
  EXPECT_EQ(bar.width(), window->width());
  EXPECT_GT(bar.top(), list.bottom());
  EXPECT_LE(bar.bottom(), window->height());
}

TEST_F(MainDialogTest, HasItsCaptionAFixedSizeAndItsIcon) {
  Open();
  QWidget* window = dialog_->Widget();
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Зоргуль"));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  ASSERT_NE(LoadIcon(IDI_MAIN), nullptr);
  EXPECT_EQ(dialog_->m_hIcon, LoadIcon(IDI_MAIN));
  // The drag icon of the minimised window is the application icon.
  EXPECT_EQ(static_cast<CDialog&>(*dialog_).OnQueryDragIcon(), LoadIcon(IDI_MAIN));
  const QList<QSize> sizes = window->windowIcon().availableSizes();
  EXPECT_TRUE(sizes.contains(QSize(32, 32)));
  EXPECT_TRUE(sizes.contains(QSize(16, 16)));
}

TEST_F(MainDialogTest, FocusStartsInThePhoneInputAndTabFollowsTheTemplate) {
  Open();
  const int order[] = {IDC_PHONE,  IDC_NAME, IDC_STREET, IDC_HOUSE, IDC_FLAT, IDC_RESULTS,
                       IDC_SEARCH, IDC_SAVE, IDC_ABOUT,  IDOK,      IDC_PHONE};
  for (std::size_t i = 0; i < std::size(order); ++i) {
    SCOPED_TRACE(testing::Message() << "stop " << i << ", control " << order[i]);
    ASSERT_TRUE(HasFocus(Control(order[i])));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
}

TEST_F(MainDialogTest, ResultListHasFiveTitledColumns) {
  Open();
  struct Column {
    const char* title;
    int width;
  };
  const Column columns[] = {
      {"Телефон", 64}, {"Фамилия И.О.", 128}, {"Улица", 192}, {"Дом", 64}, {"Квартира", 64}};
  ASSERT_EQ(dialog_->m_Results.GetColumnCount(), 5);
  auto* list = qobject_cast<QTreeWidget*>(Control(IDC_RESULTS));
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(columns[i].title);
    EXPECT_EQ(dialog_->m_Results.GetColumnTitle(i), columns[i].title);
    EXPECT_EQ(list->headerItem()->text(i), QString::fromUtf8(columns[i].title));
    EXPECT_EQ(dialog_->m_Results.GetColumnWidth(i), columns[i].width);
    EXPECT_EQ(list->header()->sectionSize(i), columns[i].width);
  }
}

TEST_F(MainDialogTest, StreetBoxHoldsTheNamesOfTheFileInFileOrder) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"empty names between", Bytes("A\0\0BC\0\0", 7), {"A", "", "BC", ""}},
      {"not alphabetical", Bytes("Zeta\0Alpha\0Mu\0", 14), {"Zeta", "Alpha", "Mu"}},
      {"empty file", "", {}},
      {"one empty name", Bytes("\0", 1), {""}},
      // A last name without its NUL is still a name.
      {"last name unterminated", Bytes("A\0BC", 4), {"A", "BC"}},
      {"Cyrillic", Cp1251("Ёлочная") + '\0' + Cp1251("Абрикосовая") + '\0',
       {Cp1251("Ёлочная"), Cp1251("Абрикосовая")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteBytes("streets.bin", c.file));
    Open();
    EXPECT_EQ(StreetEntries(), c.entries);
    auto* combo = qobject_cast<QComboBox*>(Control(IDC_STREET));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), static_cast<int>(c.entries.size()));
    for (int i = 0; i < combo->count(); ++i) EXPECT_EQ(combo->itemText(i), TypedText(c.entries[i]));
    // The street input itself starts empty.
    EXPECT_EQ(combo->currentText(), QString());
    dialog_.reset();
  }
}

TEST_F(MainDialogTest, EmptyStreetFileGivesAWorkingWindow) {
  ASSERT_TRUE(WriteBytes("streets.bin", ""));
  Open();
  EXPECT_EQ(dialog_->m_Street.GetCount(), 0);
  // All inputs empty: every record is listed.
  QTest::keyClick(Control(IDC_PHONE), Qt::Key_Return);
  EXPECT_EQ(dialog_->m_Results.GetItemCount(), 3);
}

TEST_F(MainDialogTest, StreetNameGoesFromTheFileToTheQueryByteForByte) {
  // Every Cyrillic letter, Ё, ё, and 0x98, which Windows-1251 leaves unassigned.
  std::string name;
  for (int byte = 0xC0; byte <= 0xFF; ++byte) name += static_cast<char>(byte);
  name += "\xA8\xB8\x98";
  ASSERT_EQ(name.size(), 67u);
  DbfWriter table = DirectoryTable(kSurnameWidth, 80);
  // Only the first record carries the name; the others differ in the last
  // byte (as a lossy conversion would make it) or lack it.
  table.Add({"1", "exact", name, "", ""});
  table.Add({"2", "question mark", name.substr(0, 66) + "?", "", ""});
  table.Add({"3", "substitute", name.substr(0, 66) + "\x1A", "", ""});
  table.Add({"4", "shorter", name.substr(0, 66), "", ""});
  ASSERT_TRUE(table.WriteTo("phone.dbf"));
  ASSERT_TRUE(WriteBytes("streets.bin", Cp1251("Мира") + '\0' + name + '\0'));
  Open();

  ASSERT_EQ(StreetEntries(), (std::vector<std::string>{Cp1251("Мира"), name}));
  auto* combo = qobject_cast<QComboBox*>(Control(IDC_STREET));
  ASSERT_NE(combo, nullptr);
  // On the screen: the letters as letters, 0x98 as one character of its own.
  const QString shown = combo->itemText(1);
  ASSERT_EQ(shown.size(), 67);
  EXPECT_EQ(shown.left(66), TypedText(name.substr(0, 66)));

  combo->setCurrentIndex(1);  // the user picks it from the box
  char input[128];
  EXPECT_EQ(dialog_->m_Street.GetWindowText(input, sizeof input), 67);
  EXPECT_EQ(std::string(input), name);

  QTest::mouseClick(Control(IDC_SEARCH), Qt::LeftButton);
  ASSERT_EQ(dialog_->m_Results.GetItemCount(), 1);
  char cell[128];
  dialog_->m_Results.GetItemText(0, 1, cell, sizeof cell);
  EXPECT_STREQ(cell, "exact");
  dialog_->m_Results.GetItemText(0, 2, cell, sizeof cell);
  EXPECT_EQ(std::string(cell), name);
}

TEST_F(MainDialogTest, EnterInTheStreetBoxSearchesAndAddsNoEntry) {
  Open();
  auto* combo = qobject_cast<QComboBox*>(Control(IDC_STREET));
  ASSERT_NE(combo, nullptr);
  QWidget* input = combo->lineEdit();
  ASSERT_NE(input, nullptr);
  TypeText(input, TypedText(Cp1251("Ленин")));
  QTest::keyClick(input, Qt::Key_Return);
  // "Ленина" and "Ленинградская", in record order.
  ASSERT_EQ(dialog_->m_Results.GetItemCount(), 2);
  char cell[64];
  dialog_->m_Results.GetItemText(0, 0, cell, sizeof cell);
  EXPECT_STREQ(cell, "12345");
  dialog_->m_Results.GetItemText(1, 0, cell, sizeof cell);
  EXPECT_STREQ(cell, "5678");
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(StreetEntries(), (std::vector<std::string>{Cp1251("Ленина"), Cp1251("Мира")}));
  EXPECT_EQ(combo->currentText(), TypedText(Cp1251("Ленин")));
}

TEST_F(MainDialogTest, AboutBoxOpensFromItsButton) {
  Open();
  ModalWatcher watcher(dialog_->Widget());
  QTest::mouseClick(Control(IDC_ABOUT), Qt::LeftButton);
  ASSERT_EQ(watcher.seen().size(), 1u);
  const ModalWatcher::Seen& about = watcher.seen().front();
  EXPECT_EQ(about.title, QString::fromUtf8("О программе"));
  EXPECT_TRUE(about.labels.contains(QString::fromUtf8("15 марта 2002")));
  EXPECT_TRUE(about.labels.contains(QString::fromUtf8("Версия 0.1")));
  EXPECT_EQ(about.buttons, QStringList{QStringLiteral("OK")});
  // The main dialog is still there and takes input again.
  EXPECT_TRUE(dialog_->Widget()->isVisible());
  QTest::keyClick(Control(IDC_PHONE), Qt::Key_Return);
  EXPECT_EQ(dialog_->m_Results.GetItemCount(), 3);
}

TEST_F(MainDialogTest, SystemCommandsOpenTheAboutBoxOnlyForItsItem) {
  Open();
  // The platform has no system menu, so the item is never added; the choice
  // of command still routes through the message map.
  EXPECT_EQ(dialog_->GetSystemMenu(false), nullptr);
  struct Case {
    UINT id;
    bool opensAbout;
  };
  const Case cases[] = {{IDM_ABOUT, true}, {0x001F, true}, {0x0020, false}, {0xF060, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command 0x" << std::hex << c.id);
    ModalWatcher watcher(dialog_->Widget());
    EXPECT_TRUE(static_cast<CDialog&>(*dialog_).OnSysCommand(c.id, 0));
    ASSERT_EQ(watcher.seen().size(), c.opensAbout ? 1u : 0u);
    if (c.opensAbout) {
      EXPECT_EQ(watcher.seen().front().title, QString::fromUtf8("О программе"));
    }
    EXPECT_TRUE(dialog_->Widget()->isVisible());
  }
}

TEST_F(MainDialogTest, ExitEscAndTheCloseBoxEndTheDialog) {
  struct Case {
    const char* what;
    std::function<void(CDirectoryDlg&)> act;
    int result;
  };
  const Case cases[] = {
      {"Выход",
       [](CDirectoryDlg& d) {
         QTest::mouseClick(d.GetDlgItem(IDOK)->Widget(), Qt::LeftButton);
       },
       IDOK},
      {"Esc", [](CDirectoryDlg& d) { QTest::keyClick(d.m_Phone.Widget(), Qt::Key_Escape); }, IDCANCEL},
      {"close box", [](CDirectoryDlg& d) { d.Widget()->close(); }, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDirectoryDlg dialog(nullptr);
    QTimer act;
    act.setSingleShot(true);
    QObject::connect(&act, &QTimer::timeout, [&] { c.act(dialog); });
    act.start(0);
    // Should the dialog not end, the test fails instead of waiting.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] { dialog.EndDialog(-1); });
    guard.start(10000);
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(dialog.Widget(), nullptr);
  }
}

}  // namespace
