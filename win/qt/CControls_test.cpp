// The controls through their real widgets: the list as the store of its
// cells' bytes, the street box, the inputs and the progress bar.
#include "win/CControls.h"

#include "win/qt/QtWindow.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTreeWidget>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "win/WinHooks.h"
#include "win/qt/Cp1251.h"
#include "win/testing/ProgressDrawCases.h"
#include "win/testing/qt/TestDialog.h"

namespace {

std::string AllBytes() {
  std::string bytes;
  for (int byte = 0x01; byte <= 0xFF; ++byte) bytes += static_cast<char>(byte);
  return bytes;
}

// A street name with every Cyrillic letter of the code page, Ё, ё and the
// undefined byte 0x98.
std::string CyrillicStreet() {
  std::string bytes = "\xA8\xB8\x98 ";
  for (int byte = 0xC0; byte <= 0xFF; ++byte) bytes += static_cast<char>(byte);
  return bytes;
}

std::string CellOf(const CListCtrl& list, int row, int column, int size = 512) {
  std::vector<char> buffer(static_cast<std::size_t>(size), 'x');
  const int copied = list.GetItemText(row, column, buffer.data(), size);
  EXPECT_EQ(copied, static_cast<int>(std::char_traits<char>::length(buffer.data())));
  return buffer.data();
}

std::string TextOf(const CWnd& window) {
  std::vector<char> buffer(static_cast<std::size_t>(window.GetWindowTextLength()) + 1);
  window.GetWindowText(buffer.data(), static_cast<int>(buffer.size()));
  return buffer.data();
}

class ControlsTest : public testing::Test {
 protected:
  void SetUp() override {
    AfxSetResources(&TestResources());
    ASSERT_TRUE(dialog.Create());
  }
  TestDialog dialog;
};

TEST_F(ControlsTest, ListCellsKeepEveryByte) {
  CListCtrl& list = dialog.m_Results;
  const struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {{"all bytes", AllBytes()}, {"street", CyrillicStreet()}, {"empty", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list.DeleteAllItems();
    ASSERT_EQ(list.InsertItem(0, c.bytes.c_str()), 0);
    ASSERT_TRUE(list.SetItemText(0, 2, c.bytes.c_str()));
    EXPECT_EQ(CellOf(list, 0, 0), c.bytes);
    EXPECT_EQ(CellOf(list, 0, 2), c.bytes);
    EXPECT_EQ(CellOf(list, 0, 1), "");
    EXPECT_EQ(list.GetItemTextLength(0, 2), static_cast<int>(c.bytes.size()));
    // The screen shows the decoded text.
    auto* tree = qobject_cast<QTreeWidget*>(WidgetOf(list));
    EXPECT_EQ(tree->topLevelItem(0)->text(2), DecodeCp1251(QByteArray::fromStdString(c.bytes)));
  }
  // A cell is cut to the buffer: at most size - 1 bytes and a NUL.
  list.SetItemText(0, 0, AllBytes().c_str());
  EXPECT_EQ(CellOf(list, 0, 0, 255), AllBytes().substr(0, 254));
  EXPECT_EQ(CellOf(list, 0, 0, 1), "");
}

TEST_F(ControlsTest, ListRowsAndColumnsAreAddressedByPosition) {
  CListCtrl& list = dialog.m_Results;
  EXPECT_EQ(list.GetColumnCount(), 3);
  EXPECT_EQ(list.GetColumnTitle(1), "Фамилия И.О.");
  EXPECT_EQ(list.GetColumnWidth(0), 64);
  EXPECT_EQ(list.GetColumnWidth(1), 128);
  EXPECT_EQ(list.GetColumnTitle(7), "");

  EXPECT_EQ(list.InsertItem(0, "b"), 0);
  EXPECT_EQ(list.InsertItem(5, "c"), 1);  // beyond the end: appended
  EXPECT_EQ(list.InsertItem(0, "a"), 0);
  EXPECT_EQ(list.InsertItem(-1, "z"), -1);
  ASSERT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(CellOf(list, 0, 0) + CellOf(list, 1, 0) + CellOf(list, 2, 0), "abc");
  EXPECT_TRUE(list.SetItemText(1, 2, "street"));
  EXPECT_FALSE(list.SetItemText(3, 0, "no such row"));
  EXPECT_FALSE(list.SetItemText(0, 3, "no such column"));
  EXPECT_EQ(CellOf(list, 9, 0), "");
  EXPECT_EQ(list.GetItemTextLength(9, 0), 0);

  // A column put first moves the others, cells and all, to the right.
  EXPECT_EQ(list.InsertColumn(0, "Первая", LVCFMT_LEFT, 40), 0);
  EXPECT_EQ(list.GetColumnTitle(0), "Первая");
  EXPECT_EQ(list.GetColumnTitle(2), "Фамилия И.О.");
  EXPECT_EQ(list.GetColumnWidth(2), 128);
  EXPECT_EQ(CellOf(list, 1, 0), "");
  EXPECT_EQ(CellOf(list, 1, 1), "b");
  EXPECT_EQ(CellOf(list, 1, 3), "street");

  list.SetSelectionMark(2);
  EXPECT_EQ(list.GetSelectionMark(), 2);
  EXPECT_TRUE(list.DeleteAllItems());
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(list.GetSelectionMark(), -1);
}

// Filled in one go, the box holds what one entry at a time gives: the same
// entries in order, the input left empty; a later fill or entry appends.
TEST_F(ControlsTest, StreetBoxFilledInOneGoHoldsTheSameEntries) {
  CComboBox& street = dialog.m_Street;
  const std::string names[] = {CyrillicStreet(), "", "A", AllBytes()};
  std::string entries;
  for (const std::string& name : names) entries += name + '\0';
  street.AddStrings(entries);
  street.AddStrings(std::string_view(entries).substr(0, names[0].size() + 2));
  EXPECT_EQ(street.AddString("B"), 6);
  const std::vector<std::string> expected = {names[0], names[1], names[2], names[3],
                                             names[0], names[1], "B"};
  ASSERT_EQ(street.GetCount(), static_cast<int>(expected.size()));
  EXPECT_EQ(street.GetWindowTextLength(), 0);
  for (int i = 0; i < street.GetCount(); ++i) {
    SCOPED_TRACE(i);
    const std::string& name = expected[static_cast<std::size_t>(i)];
    ASSERT_EQ(street.GetLBTextLen(i), static_cast<int>(name.size()));
    std::vector<char> buffer(name.size() + 1, 'x');
    EXPECT_EQ(street.GetLBText(i, buffer.data()), static_cast<int>(name.size()));
    EXPECT_EQ(std::string(buffer.data()), name);
  }
}

TEST_F(ControlsTest, StreetBoxKeepsEntriesInOrderAndItsInputRoundTrips) {
  CComboBox& street = dialog.m_Street;
  const std::string names[] = {CyrillicStreet(), "", "A", AllBytes()};
  for (const std::string& name : names) street.AddString(name.c_str());
  ASSERT_EQ(street.GetCount(), 4);
  // Filling the list leaves the input empty: no entry narrows a search unasked.
  EXPECT_EQ(street.GetWindowTextLength(), 0);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::string& name = names[i];
    ASSERT_EQ(street.GetLBTextLen(i), static_cast<int>(name.size()));
    std::vector<char> buffer(name.size() + 1, 'x');
    EXPECT_EQ(street.GetLBText(i, buffer.data()), static_cast<int>(name.size()));
    EXPECT_EQ(std::string(buffer.data()), name);
  }
  EXPECT_EQ(street.GetLBTextLen(4), -1);
  char none[4];
  EXPECT_EQ(street.GetLBText(-1, none), -1);

  // Picked from the list, set by the program or typed: the input gives the
  // same bytes back.
  auto* combo = qobject_cast<QComboBox*>(WidgetOf(street));
  combo->setCurrentIndex(0);
  EXPECT_EQ(TextOf(street), CyrillicStreet());
  street.SetWindowText("");
  EXPECT_EQ(TextOf(street), "");
  street.SetWindowText(CyrillicStreet().c_str());
  EXPECT_EQ(TextOf(street), CyrillicStreet());
  EXPECT_EQ(street.GetWindowTextLength(), static_cast<int>(CyrillicStreet().size()));
  street.SetWindowText("");
  combo->setFocus();
  TypeText(combo->lineEdit(), "Ёлкина ёж ЖЯя");
  EXPECT_EQ(TextOf(street), "\xA8\xEB\xEA\xE8\xED\xE0 \xB8\xE6 \xC6\xDF\xFF");
  EXPECT_EQ(street.GetCount(), 4);
}

TEST_F(ControlsTest, InputGivesItsBytesWithinTheBuffer) {
  CEdit& phone = dialog.m_Phone;
  phone.SetWindowText("\xCF\xF0\xE8\xE2\xE5\xF2");  // "Привет"
  EXPECT_EQ(phone.GetWindowTextLength(), 6);
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(phone.GetWindowText(buffer, 4), 3);
  EXPECT_EQ(std::string(buffer), "\xCF\xF0\xE8");
  EXPECT_EQ(phone.GetWindowText(buffer, 0), 0);
  EXPECT_EQ(phone.GetWindowText(nullptr, 4), 0);
  // A control of program text keeps UTF-8.
  CWnd* button = dialog.GetDlgItem(kIdSearch);
  EXPECT_EQ(TextOf(*button), "Поиск");
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The bar takes every position at once and is drawn as the throttle says,
// the toolkit's own drawing on a change of value included: one paint per
// drawing, none between, before the event loop has a turn.
TEST_F(ControlsTest, ProgressTakesEveryPositionAndIsDrawnAtDisplayRate) {
  WidgetOf(dialog)->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(dialog)));
  CProgressCtrl& progress = dialog.m_Progress;
  progress.SetPos(0);
  std::int64_t now = 0;
  SetDrawClockHook([&now] { return now; });
  PaintCounter counter;
  WidgetOf(progress)->installEventFilter(&counter);
  ExpectDrawnAtDisplayRate(progress, now, [&] { return counter.paints; });
  SetDrawClockHook(nullptr);
}

}  // namespace

// While a list's drawing is held off the widget takes no updates, and rows
// still arrive; letting it go makes it draw again.
TEST_F(ControlsTest, HeldRedrawStopsTheListsUpdatesUntilItIsLetGo) {
  CListCtrl& list = dialog.m_Results;
  list.DeleteAllItems();
  QWidget* widget = WidgetOf(list);
  {
    const CRedrawHold held(list);
    EXPECT_FALSE(widget->updatesEnabled());
    for (int row = 0; row < 10; ++row) ASSERT_EQ(list.InsertItem(row, "1234567"), row);
  }
  EXPECT_TRUE(widget->updatesEnabled());
  EXPECT_EQ(list.GetItemCount(), 10);
}
