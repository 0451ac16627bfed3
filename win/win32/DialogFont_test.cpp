// The dialogs draw Cyrillic whatever the system's language: every control
// gets the dialog's font, realised in a Cyrillic character set. The test run
// under Wine takes this test once more under an English locale (ANSI code
// page 1252), where a font of the default set has no Cyrillic.
#include <gtest/gtest.h>

#include "win/CDialog.h"
#include "win/WinResources.h"

namespace {

constexpr UINT kFontDialog = 910;
constexpr DialogItemTemplate kItems[] = {
    {-1, ControlClass::Static, "Фимилия И.О.", 0, 7, 7, 60, 8},
    {1001, ControlClass::Edit, "Иванова", WS_BORDER | WS_TABSTOP, 7, 18, 80, 12},
    {1002, ControlClass::Button, "Поиск", BS_PUSHBUTTON | WS_TABSTOP, 7, 34, 50, 14},
    {1003, ControlClass::ListView, "", LVS_REPORT | WS_BORDER, 7, 52, 120, 40},
    {1004, ControlClass::ComboBox, "", CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 7, 96, 80, 60},
};
constexpr DialogTemplate kDialogs[] = {
    {kFontDialog, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, "Зоргуль", "MS Sans Serif", 8, 140, 120, kItems},
};
const ResourceTable kTable{kDialogs, {}, {}, "ru"};

// The character set of the font that a control draws with, as the system
// realised it for a device context.
int RealisedCharset(HWND control) {
  const HFONT font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
  if (!font) return -1;
  const HDC dc = ::GetDC(control);
  const HGDIOBJ old = ::SelectObject(dc, font);
  const int charset = ::GetTextCharset(dc);
  ::SelectObject(dc, old);
  ::ReleaseDC(control, dc);
  return charset;
}

}  // namespace

TEST(Win32DialogFontTest, EveryControlDrawsWithACyrillicFont) {
  AfxSetResources(&kTable);
  CDialog dialog(kFontDialog);
  ASSERT_TRUE(dialog.Create());
  int controls = 0;
  for (HWND child = ::GetWindow(dialog.GetSafeHwnd(), GW_CHILD); child;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[64] = {};
    ::GetClassNameW(child, className, 64);
    SCOPED_TRACE(testing::Message() << "control of class " << className);
    EXPECT_EQ(RealisedCharset(child), RUSSIAN_CHARSET);
    ++controls;
  }
  EXPECT_EQ(controls, 5);
  dialog.DestroyWindow();
}
