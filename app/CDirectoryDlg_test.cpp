// The main dialog through its real controls, on whichever window layer is
// built: the controls of its template, the focus and the Tab order, the
// list's columns, the street box filled from "streets.bin", the About box,
// Enter in the street box, and the ways the dialog ends.
#include "app/CDirectoryDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AboutCommand.h"
#include "app/Version.h"
#include "app/resources/Resources.h"
#include "app/testing/DirectoryFixture.h"
#include "core/Windows1251.h"
#include "win/Toolkit.h"
#include "win/testing/CopyingDriver.h"
#include "win/testing/WindowDriver.h"

namespace {

using WindowDriver::ControlInfo;
using WindowDriver::Key;

std::string Bytes(const char* data, std::size_t size) { return std::string(data, size); }

bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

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

  // Makes the dialog window from the files in the folder.
  CDirectoryDlg& Open() {
    dialog_ = std::make_unique<CDirectoryDlg>(nullptr);
    EXPECT_TRUE(dialog_->Create());
    WindowDriver::ProcessEvents();
    return *dialog_;
  }

  CWnd& Control(int id) const {
    CWnd* control = dialog_->GetDlgItem(id);
    EXPECT_NE(control, nullptr) << "control " << id;
    return *control;
  }

  ControlInfo Info(int id) const {
    for (const ControlInfo& info : WindowDriver::Controls(*dialog_)) {
      if (info.id == id) return info;
    }
    ADD_FAILURE() << "no control " << id;
    return ControlInfo{};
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

TEST_F(MainDialogTest, HasEveryControlOfItsTemplate) {
  Open();
  struct Case {
    int id;
    ControlClass cls;
    const char* text;  // program text (UTF-8) or directory text (ASCII here)
  };
  const Case cases[] = {
      {IDC_PHONE, ControlClass::Edit, ""},
      {IDC_NAME, ControlClass::Edit, ""},
      {IDC_STREET, ControlClass::ComboBox, ""},
      {IDC_HOUSE, ControlClass::Edit, ""},
      {IDC_FLAT, ControlClass::Edit, ""},
      {IDC_RESULTS, ControlClass::ListView, "List2"},
      {IDC_SEARCH, ControlClass::Button, "Поиск"},
      {IDC_SAVE, ControlClass::Button, "Сохранить"},
      {IDC_ABOUT, ControlClass::Button, "О программе"},
      {IDOK, ControlClass::Button, "Выход"},
      {IDC_PROGRESS, ControlClass::Progress, "Progress1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "control " << c.id);
    const ControlInfo info = Info(c.id);
    EXPECT_EQ(info.cls, c.cls);
    EXPECT_TRUE(info.visible);
    if (c.cls == ControlClass::Button) {
      EXPECT_EQ(info.text, c.text);
      // "Поиск" is the default button, so Enter runs a search.
      EXPECT_EQ(info.defaultButton, c.id == IDC_SEARCH);
    }
    char text[64];
    Control(c.id).GetWindowText(text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
  int lower = -1;
  int upper = -1;
  dialog_->m_Progress.GetRange(lower, upper);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 100);
  EXPECT_EQ(dialog_->m_Progress.GetPos(), 0);
  EXPECT_EQ(dialog_->m_Results.GetItemCount(), 0);
}

TEST_F(MainDialogTest, LabelsStandAboveTheirInputsInsideTheGroupBox) {
  Open();
  // The label of the name input reads as it always has; the column title
  // below is spelled right.
  struct Case {
    const char* label;
    int input;
  };
  const Case cases[] = {{"Телефон", IDC_PHONE},
                        {"Фимилия И.О.", IDC_NAME},
                        {"Улица", IDC_STREET},
                        {"Дом", IDC_HOUSE},
                        {"Квартира", IDC_FLAT}};
  std::vector<ControlInfo> labels;
  std::vector<ControlInfo> groups;
  for (const ControlInfo& info : WindowDriver::Controls(*dialog_)) {
    if (info.cls == ControlClass::Static) labels.push_back(info);
    if (info.groupBox) groups.push_back(info);
  }
  EXPECT_EQ(labels.size(), 5u);
  ASSERT_EQ(groups.size(), 1u);
  const RECT group = groups.front().rect;
  EXPECT_EQ(groups.front().text, "Форма запроса");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto label = std::find_if(labels.begin(), labels.end(),
                                    [&c](const ControlInfo& info) { return info.text == c.label; });
    ASSERT_NE(label, labels.end());
    const RECT input = Info(c.input).rect;
    EXPECT_EQ(label->rect.left, input.left);
    EXPECT_LE(label->rect.bottom, input.top);
    EXPECT_TRUE(Contains(group, input));
    EXPECT_TRUE(Contains(group, label->rect));
  }
  // The buttons stand in a column right of the group, the list fills the
  // width below it, and the progress bar runs along the whole bottom edge.
  for (const int id : {IDC_SEARCH, IDC_SAVE, IDC_ABOUT, IDOK}) {
    EXPECT_GE(Info(id).rect.left, group.right);
  }
  const RECT list = Info(IDC_RESULTS).rect;
  EXPECT_GE(list.top, group.bottom);
  RECT client;
  dialog_->GetClientRect(&client);
  const RECT bar = Info(IDC_PROGRESS).rect;
  EXPECT_EQ(bar.left, 0);
  EXPECT_EQ(bar.right, client.right);
  EXPECT_GE(bar.top, list.bottom);
  EXPECT_LE(bar.bottom, client.bottom);
}

TEST_F(MainDialogTest, HasItsCaptionAFixedSizeAndItsIcon) {
  Open();
  char title[64];
  dialog_->GetWindowText(title, sizeof title);
  EXPECT_STREQ(title, "Зоргуль");
  EXPECT_TRUE(WindowDriver::HasFixedSize(*dialog_));
  ASSERT_NE(LoadIcon(IDI_MAIN), nullptr);
  EXPECT_EQ(dialog_->m_hIcon, LoadIcon(IDI_MAIN));
  // The drag icon of the minimised window is the application icon.
  EXPECT_EQ(static_cast<CDialog&>(*dialog_).OnQueryDragIcon(), LoadIcon(IDI_MAIN));
  std::vector<int> sides = WindowDriver::IconSides(*dialog_);
  std::sort(sides.begin(), sides.end());
  sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
  EXPECT_EQ(sides, (std::vector<int>{16, 32}));
}

TEST_F(MainDialogTest, FocusStartsInThePhoneInputAndTabFollowsTheTemplate) {
  Open();
  const int order[] = {IDC_PHONE,  IDC_NAME, IDC_STREET, IDC_HOUSE, IDC_FLAT, IDC_RESULTS,
                       IDC_SEARCH, IDC_SAVE, IDC_ABOUT,  IDOK,      IDC_PHONE};
  for (std::size_t i = 0; i < std::size(order); ++i) {
    SCOPED_TRACE(testing::Message() << "stop " << i << ", control " << order[i]);
    ASSERT_EQ(WindowDriver::FocusedControl(*dialog_), order[i]);
    WindowDriver::PressKey(Control(order[i]), Key::Tab);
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
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(columns[i].title);
    EXPECT_EQ(dialog_->m_Results.GetColumnTitle(i), columns[i].title);
    EXPECT_EQ(dialog_->m_Results.GetColumnWidth(i), columns[i].width);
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
      {"Cyrillic",
       Cp1251("Ёлочная") + '\0' + Cp1251("Абрикосовая") + '\0',
       {Cp1251("Ёлочная"), Cp1251("Абрикосовая")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteBytes("streets.bin", c.file));
    Open();
    EXPECT_EQ(StreetEntries(), c.entries);
    for (int i = 0; i < static_cast<int>(c.entries.size()); ++i) {
      EXPECT_EQ(WindowDriver::ShownEntry(dialog_->m_Street, i),
                Utf8(c.entries[static_cast<std::size_t>(i)]));
    }
    // The street input itself starts empty.
    EXPECT_EQ(dialog_->m_Street.GetWindowTextLength(), 0);
    dialog_.reset();
  }
}

TEST_F(MainDialogTest, EmptyStreetFileGivesAWorkingWindow) {
  ASSERT_TRUE(WriteBytes("streets.bin", ""));
  Open();
  EXPECT_EQ(dialog_->m_Street.GetCount(), 0);
  // All inputs empty: every record is listed.
  WindowDriver::PressKey(dialog_->m_Phone, Key::Enter);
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
  // On the screen: the letters as letters, 0x98 as one character of its own.
  const std::string shown = WindowDriver::ShownEntry(dialog_->m_Street, 1);
  const std::string letters = Utf8(name.substr(0, 66));
  EXPECT_EQ(shown.substr(0, letters.size()), letters);
  EXPECT_GT(shown.size(), letters.size());

  WindowDriver::PickEntry(dialog_->m_Street, 1);  // the user picks it from the box
  char input[128];
  EXPECT_EQ(dialog_->m_Street.GetWindowText(input, sizeof input), 67);
  EXPECT_EQ(std::string(input), name);

  WindowDriver::Click(Control(IDC_SEARCH));
  ASSERT_EQ(dialog_->m_Results.GetItemCount(), 1);
  char cell[128];
  dialog_->m_Results.GetItemText(0, 1, cell, sizeof cell);
  EXPECT_STREQ(cell, "exact");
  dialog_->m_Results.GetItemText(0, 2, cell, sizeof cell);
  EXPECT_EQ(std::string(cell), name);
}

TEST_F(MainDialogTest, EnterInTheStreetBoxSearchesAndAddsNoEntry) {
  Open();
  WindowDriver::TypeText(dialog_->m_Street, "Ленин");
  WindowDriver::PressKey(dialog_->m_Street, Key::Enter);
  // "Ленина" and "Ленинградская", in record order.
  ASSERT_EQ(dialog_->m_Results.GetItemCount(), 2);
  char cell[64];
  dialog_->m_Results.GetItemText(0, 0, cell, sizeof cell);
  EXPECT_STREQ(cell, "12345");
  dialog_->m_Results.GetItemText(1, 0, cell, sizeof cell);
  EXPECT_STREQ(cell, "5678");
  EXPECT_EQ(StreetEntries(), (std::vector<std::string>{Cp1251("Ленина"), Cp1251("Мира")}));
  EXPECT_EQ(std::string(GetControlText(dialog_->m_Street).Data()), Cp1251("Ленин"));
}

TEST_F(MainDialogTest, InputsRefuseCharactersThatWindows1251Lacks) {
  Open();
  // Greek and a CJK letter have no byte in the code page; the letters and
  // digits around them arrive.
  for (const int id : {IDC_NAME, IDC_STREET}) {
    SCOPED_TRACE(id);
    CWnd& input = Control(id);
    WindowDriver::TypeText(input, "Ив\u03B1\u4E2Dан 7");
    EXPECT_EQ(std::string(GetControlText(input).Data()), Cp1251("Иван 7"));
  }
}

// A letter given as its base and a combining mark (И and U+0306, as some
// keyboards type it and as macOS names give it) is taken as the code page's
// one letter, typed or pasted, and searched for as that letter. A text that
// stays without a Windows-1251 form is refused whole: the input keeps what it
// held.
TEST_F(MainDialogTest, InputsComposeALetterGivenAsItsBaseAndAMark) {
  Open();
  struct Case {
    const char* given;
    const char* held;
  };
  const Case cases[] = {
      {"И\u0306ванов", "Йванов"},
      {"Фе\u0308доров", "Фёдоров"},
      {"Е\u0308лкина и\u0306 Ў", "Ёлкина й Ў"},
      {"\u0423\u0306 \u0433\u0301 \u041A\u0301 \u0456\u0308", "Ў ѓ Ќ ї"},
  };
  for (const int id : {IDC_NAME, IDC_STREET}) {
    for (const bool pasted : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "control " << id << (pasted ? ", pasted: " : ", typed: ") << c.given);
        CWnd& input = Control(id);
        WindowDriver::ClearText(input);
        if (pasted) {
          WindowDriver::PasteText(input, c.given);
        } else {
          WindowDriver::TypeText(input, c.given);
        }
        std::string held;
        Windows1251Refusal refusal;
        ASSERT_TRUE(Utf8ToWindows1251(c.held, held, refusal));
        EXPECT_EQ(std::string(GetControlText(input).Data()), held);
      }
    }
  }
  WindowDriver::ClearText(Control(IDC_STREET));
  // Refused: a mark after a letter that it does not compose with in the code
  // page (а with an acute), alone or inside a pasted text.
  CWnd& name = Control(IDC_NAME);
  WindowDriver::ClearText(name);
  WindowDriver::TypeText(name, "Ива\u0301");
  EXPECT_EQ(std::string(GetControlText(name).Data()), Cp1251("Ива"));
  WindowDriver::PasteText(name, "н\u0430\u0301");
  EXPECT_EQ(std::string(GetControlText(name).Data()), Cp1251("Ива"));
  // The composed letter is what the search looks for: «Фёдоров» is in no
  // record, so no row is listed (not every row, as an empty input would).
  WindowDriver::ClearText(name);
  WindowDriver::PasteText(name, "Фе\u0308доров");
  WindowDriver::PressKey(name, Key::Enter);
  EXPECT_EQ(dialog_->m_Results.GetItemCount(), 0);
  WindowDriver::ClearText(name);
  WindowDriver::PasteText(name, "Ив");
  WindowDriver::PressKey(name, Key::Enter);
  EXPECT_EQ(dialog_->m_Results.GetItemCount(), 1);
}

TEST_F(MainDialogTest, AboutBoxOpensFromItsButton) {
  Open();
  ModalWatcher watcher(dialog_.get());
  WindowDriver::Click(Control(IDC_ABOUT));
  ASSERT_EQ(watcher.seen().size(), 1u);
  const ModalWatcher::Seen& about = watcher.seen().front();
  EXPECT_EQ(about.title, "О программе");
  // The year and the version are those of the build, as the programs' file
  // properties give them.
  EXPECT_EQ(about.labels, (std::vector<std::string>{"© " ZORGUL_YEAR, "Версия " ZORGUL_VERSION}));
  EXPECT_EQ(about.buttons, std::vector<std::string>{"OK"});
  // The main dialog is still there and takes input again.
  EXPECT_TRUE(WindowDriver::IsVisible(*dialog_));
  WindowDriver::PressKey(dialog_->m_Phone, Key::Enter);
  EXPECT_EQ(dialog_->m_Results.GetItemCount(), 3);
}

TEST_F(MainDialogTest, SystemMenuEndsWithTheAboutItemWhereThereIsOne) {
  Open();
  // A layer whose windows have a system menu shows the item after a
  // separator; one without (Qt's) has none to add it to.
  const std::vector<std::string> items = WindowDriver::SystemMenuItems(*dialog_);
  if (!items.empty()) {
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[items.size() - 2], "");
    EXPECT_EQ(items.back(), "&О программе...");
  }
  ModalWatcher watcher(dialog_.get());
  WindowDriver::SendSysCommand(*dialog_, IDM_ABOUT);
  ASSERT_EQ(watcher.seen().size(), 1u);
  EXPECT_EQ(watcher.seen().front().title, "О программе");
}

TEST_F(MainDialogTest, SystemCommandsOpenTheAboutBoxOnlyForItsItem) {
  Open();
  struct Case {
    UINT id;
    bool opensAbout;
  };
  const Case cases[] = {{IDM_ABOUT, true}, {0x001F, true}, {0x0020, false}, {0xF060, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command 0x" << std::hex << c.id);
    ModalWatcher watcher(dialog_.get());
    EXPECT_TRUE(static_cast<CDialog&>(*dialog_).OnSysCommand(c.id, 0));
    ASSERT_EQ(watcher.seen().size(), c.opensAbout ? 1u : 0u);
    if (c.opensAbout) {
      EXPECT_EQ(watcher.seen().front().title, "О программе");
    }
    EXPECT_TRUE(WindowDriver::IsVisible(*dialog_));
  }
}

TEST_F(MainDialogTest, ExitEscAndTheCloseBoxEndTheDialog) {
  struct Case {
    const char* what;
    std::function<void(CDirectoryDlg&)> act;
    int result;
  };
  const Case cases[] = {
      {"Выход", [](CDirectoryDlg& d) { WindowDriver::Click(*d.GetDlgItem(IDOK)); }, IDOK},
      {"Esc", [](CDirectoryDlg& d) { WindowDriver::PressKey(d.m_Phone, Key::Escape); }, IDCANCEL},
      {"close box", [](CDirectoryDlg& d) { WindowDriver::Close(d); }, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDirectoryDlg dialog(nullptr);
    // The dialog while its modal run lasts, for the actions that come later.
    const auto running = std::make_shared<CDirectoryDlg*>(&dialog);
    WindowDriver::RunLater(0, [running, &c] {
      if (*running) c.act(**running);
    });
    // Should the dialog not end, the test fails instead of waiting.
    WindowDriver::RunLater(10000, [running] {
      if (*running) (*running)->EndDialog(-1);
    });
    EXPECT_EQ(dialog.DoModal(), c.result);
    *running = nullptr;
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
  }
}

}  // namespace
