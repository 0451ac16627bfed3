// The copy commands of the main dialog end to end through the real controls,
// on whichever window layer is built: a row selected with the mouse, Ctrl+C
// and Ctrl+Insert in the list, the list's context menu from a right click,
// Shift+F10 and the menu key, and what the system clipboard then holds as
// Unicode text; and the names that the inputs give assistive technology.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/CDirectoryDlg.h"
#include "app/resources/Resources.h"
#include "app/testing/DirectoryFixture.h"
#include "core/Windows1251.h"
#include "testing/Windows1251Cases.h"
#include "win/Clipboard.h"
#include "win/WinHooks.h"
#include "win/testing/CopyingDriver.h"
#include "win/testing/WindowDriver.h"

namespace {

using Row = std::vector<std::string>;  // five cells, Windows-1251

const std::vector<Row> kRecords = {
    {"1111", Cp1251("Иванов И.И."), Cp1251("Ленина"), "1", "2"},
    {"2222", Cp1251("Петров П.П."), Cp1251("Мира"), "10", "20"},
    {"3333", Cp1251("Сидоров С.С."), Cp1251("Ленинградская"), "3", ""},  // no flat
    {"44", Cp1251("Ёлкина Ё."), Cp1251("Садовая"), "7", "8"},
};

std::string TabLine(const Row& row) {
  std::string line;
  for (std::size_t c = 0; c < row.size(); ++c) line += (c > 0 ? "\t" : "") + Utf8(row[c]);
  return line;
}

constexpr const char* kBefore = "before the copy";

class CopyTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Ok());
    ASSERT_TRUE(WriteBytes("streets.bin", std::string()));
    SetMessageBoxHook([this](const MessageBoxCall&) {
      ++boxes_;
      return IDOK;
    });
  }
  void TearDown() override {
    *alive_ = false;
    dialog_.reset();
    SetMessageBoxHook([](const MessageBoxCall&) { return IDOK; });
  }

  // Opens the dialog over the records, lists them all (Enter in an empty
  // query) and puts a text of its own on the clipboard.
  void OpenAndSearch(const std::vector<Row>& records) {
    DbfWriter table = DirectoryTable();
    for (const Row& record : records) table.Add(record);
    ASSERT_TRUE(table.WriteTo("phone.dbf"));
    dialog_ = std::make_unique<CDirectoryDlg>(nullptr);
    ASSERT_TRUE(dialog_->Create());
    // Shown and active, with the focus in its first input.
    WindowDriver::ProcessEvents();
    WindowDriver::PressKey(*dialog_->GetDlgItem(IDC_NAME), WindowDriver::Key::Enter);
    ASSERT_EQ(List().GetItemCount(), static_cast<int>(records.size()));
    ASSERT_TRUE(SetClipboardText(*dialog_, kBefore));
    ASSERT_EQ(ClipboardTextUtf8(), kBefore);
  }

  CListCtrl& List() const { return dialog_->m_Results; }

  // Moves the keyboard's focus with Tab, as a user does, until the list has
  // it.
  void TabIntoTheList() {
    for (int i = 0; i < 12 && WindowDriver::FocusedControl(*dialog_) != IDC_RESULTS; ++i) {
      const int focused = WindowDriver::FocusedControl(*dialog_);
      CWnd* from = focused != 0 ? dialog_->GetDlgItem(focused) : dialog_->GetDlgItem(IDC_PHONE);
      WindowDriver::PressKey(*from, WindowDriver::Key::Tab);
    }
    ASSERT_EQ(WindowDriver::FocusedControl(*dialog_), IDC_RESULTS);
  }

  // Runs open (which shows a context menu, or should not), choosing item of
  // the menu once it is shown (-1 dismisses it); the items shown, or nothing
  // when no menu came. A menu that came where none should still closes.
  std::optional<std::vector<std::string>> WithMenu(int item, const std::function<void()>& open) {
    auto shown = std::make_shared<std::optional<std::vector<std::string>>>();
    // A timer of an earlier call that found no menu does nothing later.
    const int call = ++menuCalls_;
    WindowDriver::RunLater(150, [this, shown, item, call, alive = alive_] {
      if (!*alive || call != menuCalls_) return;
      std::vector<std::string> items = WindowDriver::ShownMenuItems();
      if (items.empty()) return;
      *shown = items;
      WindowDriver::ChooseMenuItem(item);
    });
    open();
    WindowDriver::ProcessEvents();
    return *shown;
  }

  WorkingFolder folder_;
  std::unique_ptr<CDirectoryDlg> dialog_;
  int boxes_ = 0;
  int menuCalls_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

const std::vector<std::string> kMenu = {"Копировать строку", "Копировать номер"};

}  // namespace

TEST_F(CopyTest, CtrlCAndCtrlInsertCopyTheSelectedRowAsTabSeparatedCells) {
  OpenAndSearch(kRecords);
  struct Case {
    int row;
    int key;
  };
  // Row 3 has no flat: its line ends in a tab, with nothing after it.
  const Case cases[] = {{2, 'C'}, {2, VK_INSERT}, {0, 'C'}, {3, VK_INSERT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << ", key " << c.key);
    ASSERT_TRUE(SetClipboardText(*dialog_, kBefore));
    WindowDriver::ClickRow(List(), c.row);
    ASSERT_EQ(List().GetSelectionMark(), c.row);
    WindowDriver::PressKeyWith(List(), c.key, WindowDriver::kControl);
    EXPECT_EQ(ClipboardTextUtf8(), TabLine(kRecords[static_cast<std::size_t>(c.row)]));
  }
  EXPECT_EQ(ClipboardTextUtf8(),
            "44\t" + Utf8(Cp1251("Ёлкина Ё.")) + "\t" + Utf8(Cp1251("Садовая")) + "\t7\t8");
  // The plain key, or another modifier, copies nothing.
  ASSERT_TRUE(SetClipboardText(*dialog_, kBefore));
  WindowDriver::PressKeyWith(List(), 'C', WindowDriver::kNoModifier);
  WindowDriver::PressKeyWith(List(), 'C', WindowDriver::kControl | WindowDriver::kShift);
  WindowDriver::PressKeyWith(List(), VK_INSERT, WindowDriver::kShift);
  EXPECT_EQ(ClipboardTextUtf8(), kBefore);
  EXPECT_EQ(boxes_, 0);
}

TEST_F(CopyTest, WithoutACurrentRowTheClipboardStaysAsItWas) {
  OpenAndSearch(kRecords);
  // A search that finds nothing leaves the list without rows.
  CWnd& name = *dialog_->GetDlgItem(IDC_NAME);
  WindowDriver::TypeText(name, "Нет такого");
  WindowDriver::PressKey(name, WindowDriver::Key::Enter);
  ASSERT_EQ(List().GetItemCount(), 0);
  ASSERT_TRUE(SetClipboardText(*dialog_, kBefore));
  TabIntoTheList();
  EXPECT_EQ(List().GetNextItem(-1, LVNI_FOCUSED), -1);
  WindowDriver::PressKeyWith(List(), 'C', WindowDriver::kControl);
  WindowDriver::PressKeyWith(List(), VK_INSERT, WindowDriver::kControl);
  EXPECT_EQ(ClipboardTextUtf8(), kBefore);
  // Nor does the keyboard bring up the context menu without a row.
  EXPECT_EQ(WithMenu(0, [this] { WindowDriver::PressKeyWith(List(), VK_F10, WindowDriver::kShift); }),
            std::nullopt);
  EXPECT_EQ(ClipboardTextUtf8(), kBefore);
}

// Tab into the list makes its first row current, not selected, as a list
// shows it with the focus; Ctrl+C copies that row. Home, End and the arrows
// select the row they move to, Home also the one that is current already,
// and the menu key opens the menu at the row it acts on.
TEST_F(CopyTest, TheCurrentRowIsCopiedAndTheKeysThatMoveSelectTheirRow) {
  OpenAndSearch(kRecords);
  TabIntoTheList();
  EXPECT_EQ(List().GetNextItem(-1, LVNI_FOCUSED), 0);
  EXPECT_EQ(List().GetSelectionMark(), -1);
  WindowDriver::PressKeyWith(List(), 'C', WindowDriver::kControl);
  EXPECT_EQ(ClipboardTextUtf8(), TabLine(kRecords[0]));
  struct Case {
    int key;
    int row;  // the selected row after it
  };
  const Case cases[] = {{VK_HOME, 0}, {VK_END, 3},  {VK_UP, 2},  {VK_HOME, 0},
                        {VK_UP, 0},   {VK_DOWN, 1}, {VK_END, 3}, {VK_DOWN, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key);
    WindowDriver::PressKeyWith(List(), c.key, WindowDriver::kNoModifier);
    EXPECT_EQ(List().GetSelectionMark(), c.row);
    EXPECT_EQ(List().GetNextItem(-1, LVNI_FOCUSED), c.row);
  }
  WindowDriver::PressKeyWith(List(), VK_UP, WindowDriver::kNoModifier);
  WindowDriver::PressKeyWith(List(), VK_INSERT, WindowDriver::kControl);
  EXPECT_EQ(ClipboardTextUtf8(), TabLine(kRecords[2]));
  EXPECT_EQ(
      WithMenu(1, [this] { WindowDriver::PressKeyWith(List(), VK_APPS, WindowDriver::kNoModifier); }),
      kMenu);
  EXPECT_EQ(ClipboardTextUtf8(), "3333");
  EXPECT_EQ(boxes_, 0);
}

// The menu key on the current row that is not selected selects it and opens
// its menu there, as a right click does on a row.
TEST_F(CopyTest, TheMenuKeyOnTheCurrentRowSelectsItForItsMenu) {
  OpenAndSearch(kRecords);
  TabIntoTheList();
  ASSERT_EQ(List().GetSelectionMark(), -1);
  EXPECT_EQ(
      WithMenu(0, [this] { WindowDriver::PressKeyWith(List(), VK_APPS, WindowDriver::kNoModifier); }),
      kMenu);
  EXPECT_EQ(List().GetSelectionMark(), 0);
  EXPECT_EQ(ClipboardTextUtf8(), TabLine(kRecords[0]));
}

TEST_F(CopyTest, ARightClickSelectsTheRowAndItsMenuCopiesTheRowOrTheNumber) {
  OpenAndSearch(kRecords);
  WindowDriver::ClickRow(List(), 0);
  // «Копировать номер» on row 3: the row is selected first, the phone alone
  // is copied.
  EXPECT_EQ(WithMenu(1, [this] { WindowDriver::RightClickRow(List(), 2); }), kMenu);
  EXPECT_EQ(List().GetSelectionMark(), 2);
  EXPECT_EQ(ClipboardTextUtf8(), "3333");
  EXPECT_EQ(WithMenu(0, [this] { WindowDriver::RightClickRow(List(), 1); }), kMenu);
  EXPECT_EQ(List().GetSelectionMark(), 1);
  EXPECT_EQ(ClipboardTextUtf8(), TabLine(kRecords[1]));
  // A dismissed menu copies nothing.
  ASSERT_TRUE(SetClipboardText(*dialog_, kBefore));
  EXPECT_EQ(WithMenu(-1, [this] { WindowDriver::RightClickRow(List(), 3); }), kMenu);
  EXPECT_EQ(ClipboardTextUtf8(), kBefore);
  EXPECT_EQ(boxes_, 0);
}

TEST_F(CopyTest, OnAnEmptyPlaceOfTheListNoMenuAppears) {
  OpenAndSearch(kRecords);
  WindowDriver::ClickRow(List(), 1);
  EXPECT_EQ(WithMenu(0, [this] { WindowDriver::RightClickBelowRows(List()); }), std::nullopt);
  EXPECT_EQ(ClipboardTextUtf8(), kBefore);
}

TEST_F(CopyTest, ShiftF10AndTheMenuKeyOpenTheMenuAtTheSelectedRow) {
  OpenAndSearch(kRecords);
  WindowDriver::ClickRow(List(), 2);
  EXPECT_EQ(WithMenu(0, [this] { WindowDriver::PressKeyWith(List(), VK_F10, WindowDriver::kShift); }),
            kMenu);
  EXPECT_EQ(ClipboardTextUtf8(), TabLine(kRecords[2]));
  WindowDriver::ClickRow(List(), 3);
  EXPECT_EQ(
      WithMenu(1, [this] { WindowDriver::PressKeyWith(List(), VK_APPS, WindowDriver::kNoModifier); }),
      kMenu);
  EXPECT_EQ(ClipboardTextUtf8(), "44");
}

TEST_F(CopyTest, ADoubleClickOnARowDoesNothing) {
  OpenAndSearch(kRecords);
  EXPECT_EQ(WithMenu(0, [this] { WindowDriver::DoubleClickRow(List(), 1); }), std::nullopt);
  EXPECT_EQ(ClipboardTextUtf8(), kBefore);
  EXPECT_EQ(List().GetItemCount(), static_cast<int>(kRecords.size()));
  EXPECT_EQ(boxes_, 0);
  EXPECT_TRUE(WindowDriver::IsVisible(*dialog_));
}

// Every character of the code page reaches the clipboard as its Unicode
// character, 0x98 as U+0098, and converts back to its byte.
TEST_F(CopyTest, EveryByteOfTheCodePageReachesTheClipboardAsItsCharacter) {
  std::vector<Row> records;
  std::vector<std::string> shown;  // the street cell as UTF-8, from the cases' own table
  for (const Windows1251Case& c : kWindows1251Cases) {
    if (!c.converts || c.bytes.empty() || c.bytes.size() > kStreetWidth) continue;
    records.push_back({"1", "", std::string(c.bytes), "", ""});
    shown.emplace_back(c.utf8);
  }
  // The whole upper half, 32 bytes to a street.
  for (int start = 0x80; start < 0x100; start += 32) {
    std::string bytes;
    for (int b = start; b < start + 32; ++b) bytes += static_cast<char>(b);
    records.push_back({"2", "", bytes, "", ""});
    shown.emplace_back();
  }
  OpenAndSearch(records);
  std::string all;
  for (std::size_t r = 0; r < records.size(); ++r) {
    SCOPED_TRACE(r);
    WindowDriver::ClickRow(List(), static_cast<int>(r));
    WindowDriver::PressKeyWith(List(), 'C', WindowDriver::kControl);
    const std::string text = ClipboardTextUtf8();
    if (!shown[r].empty()) {
      EXPECT_EQ(text, records[r][0] + "\t\t" + shown[r] + "\t\t");
    }
    std::string back;
    Windows1251Refusal refusal;
    ASSERT_TRUE(Utf8ToWindows1251(text, back, refusal)) << refusal.position;
    EXPECT_EQ(back, records[r][0] + "\t\t" + records[r][2] + "\t\t");
    all += text;
  }
  EXPECT_NE(all.find("\xC2\x98"), std::string::npos);      // U+0098
  EXPECT_NE(all.find("\xE2\x82\xAC"), std::string::npos);  // the euro sign, from 0x88
}

TEST_F(CopyTest, TheListShowsWholeRowsSelectedAndTheInputsAreNamedByTheirLabels) {
  OpenAndSearch(kRecords);
  EXPECT_NE(List().GetExtendedStyle() & LVS_EX_FULLROWSELECT, 0u);
  struct Case {
    int id;
    const char* label;
  };
  const Case cases[] = {{IDC_PHONE, "Телефон"},
                        {IDC_NAME, "Фимилия И.О."},
                        {IDC_STREET, "Улица"},
                        {IDC_HOUSE, "Дом"},
                        {IDC_FLAT, "Квартира"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const CWnd& input = *dialog_->GetDlgItem(c.id);
    EXPECT_EQ(WindowDriver::LabelOf(input), c.label);
#ifdef _WIN32
    // Wine's MSAA names an edit by the static text before it, as Windows
    // does, but gives a combo box no name.
    if (c.id != IDC_STREET) EXPECT_EQ(WindowDriver::AccessibleNameOf(input), c.label);
#else
    EXPECT_EQ(WindowDriver::AccessibleNameOf(input), c.label);
#endif
  }
  EXPECT_EQ(WindowDriver::LabelOf(List()), "");
#ifndef _WIN32
  // On Windows these names are annotations of the system's accessibility
  // service, which Wine's MSAA does not read: it names the two by their
  // window texts.
  EXPECT_EQ(WindowDriver::AccessibleNameOf(List()), "Результаты поиска");
  EXPECT_EQ(WindowDriver::AccessibleNameOf(dialog_->m_Progress), "Ход поиска");
#endif
}

#ifdef _WIN32
// Another program that holds the clipboard open (here a thread of its own, as
// the system tells owners apart by thread) makes the copy fail: a box says
// so, and the clipboard keeps what it had.
TEST_F(CopyTest, AClipboardHeldByAnotherProgramIsShownInABox) {
  OpenAndSearch(kRecords);
  WindowDriver::ClickRow(List(), 1);
  std::promise<bool> opened;
  std::promise<void> release;
  std::thread holder([&opened, done = release.get_future()] {
    opened.set_value(::OpenClipboard(nullptr) != 0);
    done.wait();
    ::CloseClipboard();
  });
  ASSERT_TRUE(opened.get_future().get());
  WindowDriver::PressKeyWith(List(), 'C', WindowDriver::kControl);
  release.set_value();
  holder.join();
  EXPECT_EQ(boxes_, 1);
  EXPECT_EQ(ClipboardTextUtf8(), kBefore);
}
#endif
