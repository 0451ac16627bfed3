// The tests' dialog and resources.
#include "win/testing/qt/TestDialog.h"

#include "win/qt/QtWindow.h"

#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <string>

namespace {

// The group box and the label share the id -1, so neither can be told apart by id. The bar spans
// the dialog's full width of 392 and ends at 180 + 8 = 188, inside its height of 190.
const DialogItemTemplate kItems[] = {
    {kIdPhone, ControlClass::Edit, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 8, 24, 136, 12},
    {kIdName, ControlClass::Edit, "", WS_BORDER | ES_AUTOHSCROLL, 148, 24, 60, 12},
    {kIdStreet, ControlClass::ComboBox, "", CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 8, 50, 200, 30},
    {kIdResults, ControlClass::ListView, "List2",
     LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 4, 72, 300, 100},
    {kIdSearch, ControlClass::Button, "Поиск", BS_DEFPUSHBUTTON | WS_TABSTOP, 324, 7, 64, 14},
    {IDOK, ControlClass::Button, "Выход", BS_PUSHBUTTON | WS_TABSTOP, 324, 54, 64, 14},
    {-1, ControlClass::Button, "Форма запроса", BS_GROUPBOX, 4, 4, 316, 64},
    {-1, ControlClass::Static, "Телефон", SS_LEFT | WS_GROUP, 8, 14, 31, 8},
    {kIdProgress, ControlClass::Progress, "Progress1", WS_BORDER, 0, 180, 392, 8},
};

// TestDialogTemplate hands out the first entry, so this dialog must stay first if others are
// added.
const DialogTemplate kDialogs[] = {
    {kTestDialogId, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, "Проверка", "MS Sans Serif", 8,
     392, 190, kItems},
};

// 32 x 32 and 16 x 16: the left half colour 1, the right half colour 2.
std::string HalvesPicture(int side) {
  // Side 16 gives 16 rows of eight '1' and eight '2', 256 characters in all. The side must be
  // even, or each row comes out one character short.
  std::string pixels;
  for (int y = 0; y < side; ++y) {
    pixels += std::string(static_cast<std::size_t>(side / 2), '1');
    pixels += std::string(static_cast<std::size_t>(side / 2), '2');
  }
  return pixels;
}

// kImages keeps pointers into these strings, so they live as long as the program and are defined
// before it.
const std::string kBig = HalvesPicture(32);
const std::string kSmall = HalvesPicture(16);

const IconImage kImages[] = {
    {32, 32, {0x00000000u, 0xFFFF0000u, 0xFF0000FFu}, kBig.c_str()},
    {16, 16, {0x00000000u, 0xFFFF0000u, 0xFF0000FFu}, kSmall.c_str()},
};

const IconTemplate kIcons[] = {{kTestIconId, kImages}};

const StringTemplate kStrings[] = {{kTestStringId, "&О программе..."}};

const ResourceTable kTable{kDialogs, kIcons, kStrings};

// IDOK has no entry here, so its click is left to the base map that GetMessageMap chains to.
const MessageMapEntry kEntries[] = {
    OnButtonClicked(kIdSearch, &TestDialog::OnSearch),
    OnColumnClick(kIdResults, &TestDialog::OnColumnClickResults),
    OnPaintMessage(&TestDialog::OnPaint),
};

}  // namespace

void TypeText(QWidget* widget, const char* utf8) {
  const QString text = QString::fromUtf8(utf8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A character beyond U+FFFF takes two UTF-16 units and must go out as one key: for U+1F600
    // length is 2, and the step at the loop's end skips the second unit.
    const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString character = text.mid(i, length);
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, character, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, character, Qt::NoModifier);
    i += length - 1;
  }
}

const ResourceTable& TestResources() { return kTable; }

const DialogTemplate& TestDialogTemplate() { return kDialogs[0]; }

void TestDialog::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kIdStreet, m_Street);
  DDX_Control(dx, kIdResults, m_Results);
  DDX_Control(dx, kIdProgress, m_Progress);
  DDX_Control(dx, kIdPhone, m_Phone);
}

bool TestDialog::OnInitDialog() {
  // The base call comes first because the lines below use the attached members; attachedDuringInit
  // records whether two of them had their widgets by then.
  CDialog::OnInitDialog();
  // The flag starts as true, so a test that reads false knows that this line ran while the window
  // was still hidden.
  visibleDuringInit = WidgetOf(m_hWnd)->isVisible();
  attachedDuringInit = WidgetOf(m_Phone) != nullptr && WidgetOf(m_Results) != nullptr;
  m_Results.InsertColumn(0, "Телефон", LVCFMT_LEFT, 64);
  m_Results.InsertColumn(1, "Фамилия И.О.", LVCFMT_LEFT, 128);
  m_Results.InsertColumn(2, "Улица", LVCFMT_LEFT, 100);
  // A test sets endDuringInit before it runs the dialog, to end it from inside its own start.
  if (endDuringInit) EndDialog(IDOK);
  return true;
}

const MessageMap* TestDialog::GetMessageMap() const {
  // Static, so that the returned pointer stays valid; the dialogs of this class share the one map.
  static const MessageMap map{CDialog::GetMessageMap(), kEntries};
  return &map;
}

void TestDialog::OnSearch() {
  // Counted before the nested command, so one click leaves 1; a nested command that got through
  // would enter here again and raise the count.
  ++searches;
  // A message that arrives while this handler runs is not routed.
  nestedCommandRouted = OnCommand(kIdSearch);
}

void TestDialog::OnColumnClickResults(NMHDR* header, LRESULT* result) {
  // Copied by value, since the notification's structure need not outlive the message. The cast
  // relies on the map sending column clicks here, whose header begins an NMLISTVIEW.
  columnClicks.push_back(*reinterpret_cast<NMLISTVIEW*>(header));
  *result = 0;
}

void TestDialog::OnPaint() {
  // Default passes the message on to its usual handling, so counting does not replace the drawing.
  ++paints;
  Default();
}
