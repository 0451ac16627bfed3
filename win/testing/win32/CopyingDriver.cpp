// The copying driver over the Windows API: the messages that the keyboard
// and the mouse send to the real list, with the modifier keys set in the
// thread's keyboard state as the system sets it for them, and the shown menu
// read and worked through its own window.
#include "win/testing/CopyingDriver.h"

#include <oleacc.h>

#include <algorithm>
#include <string>

#include "win/CControls.h"
#include "win/testing/WindowDriver.h"
#include "win/win32/Text.h"
#include "win/win32/WindowRegistry.h"

namespace WindowDriver {
namespace {

// Holds the modifier keys down in the thread's keyboard state for as long
// as it lives, so that GetKeyState sees them while the keys are handled.
class HeldModifiers {
 public:
  explicit HeldModifiers(int modifiers) {
    ::GetKeyboardState(m_saved);
    BYTE state[256];
    ::GetKeyboardState(state);
    if (modifiers & kShift) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
    if (modifiers & kControl) state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
    ::SetKeyboardState(state);
  }
  ~HeldModifiers() { ::SetKeyboardState(m_saved); }
  HeldModifiers(const HeldModifiers&) = delete;
  HeldModifiers& operator=(const HeldModifiers&) = delete;

 private:
  BYTE m_saved[256];
};

HWND ShownMenuWindow() {
  const HWND menu = ::FindWindowW(L"#32768", nullptr);
  return menu && ::IsWindowVisible(menu) ? menu : nullptr;
}

HMENU MenuOf(HWND window) { return reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0)); }

void RightClickAt(HWND list, int x, int y) {
  ::SetFocus(list);
  // The list asks for its menu at the cursor's place, as the system gives
  // it with the message: the cursor goes there first, as a hand moves it.
  POINT screen{x, y};
  ::ClientToScreen(list, &screen);
  ::SetCursorPos(screen.x, screen.y);
  ::PostMessageW(list, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
  ::PostMessageW(list, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
  ProcessEvents();
}

}  // namespace

void PressKeyWith(CWnd& control, int virtualKey, int modifiers) {
  const HWND target = control.GetSafeHwnd();
  if (!target) return;
  ::SetFocus(target);
  HeldModifiers held(modifiers);
  if (virtualKey == VK_F10) {
    // F10 is a system key. Its press alone: Wine's default handling asks for
    // the context menu on the press of Shift+F10 but then enters the
    // window's menu mode on the release, where it would wait for the menu.
    ::PostMessageW(target, WM_SYSKEYDOWN, static_cast<WPARAM>(virtualKey), 1);
  } else if (virtualKey == VK_APPS) {
    // The system makes its request for the context menu from the menu key
    // of the keyboard itself, not from a posted key message, so the request
    // is sent as the system sends it.
    ::PostMessageW(target, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1);
    ProcessEvents();
    ::SendMessageW(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), static_cast<LPARAM>(-1));
    ::PostMessageW(target, WM_KEYUP, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(0xC0000001u));
  } else {
    ::PostMessageW(target, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1);
    ::PostMessageW(target, WM_KEYUP, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(0xC0000001u));
  }
  ProcessEvents();
}

void PasteText(CWnd& input, const char* utf8) {
  const HWND target = KeyTargetOf(input.GetSafeHwnd());
  if (!target) return;
  const std::wstring text = WideFromUtf8(utf8 ? utf8 : "");
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (!memory) return;
  if (auto* units = static_cast<wchar_t*>(::GlobalLock(memory))) {
    std::copy(text.begin(), text.end(), units);
    units[text.size()] = L'\0';
    ::GlobalUnlock(memory);
  }
  if (!::OpenClipboard(target)) {
    ::GlobalFree(memory);
    return;
  }
  ::EmptyClipboard();
  if (!::SetClipboardData(CF_UNICODETEXT, memory)) ::GlobalFree(memory);
  ::CloseClipboard();
  // Ctrl+V as the keyboard gives it: the key's character (0x16) is what the
  // edit pastes on.
  ::SetFocus(target);
  HeldModifiers held(kControl);
  ::PostMessageW(target, WM_KEYDOWN, 'V', 1);
  ::PostMessageW(target, WM_KEYUP, 'V', static_cast<LPARAM>(0xC0000001u));
  ProcessEvents();
}

void RightClickRow(CListCtrl& list, int row) {
  RECT item{};
  if (!list.GetItemRect(row, &item)) return;
  RightClickAt(list.GetSafeHwnd(), item.left + 4, (item.top + item.bottom) / 2);
}

void RightClickBelowRows(CListCtrl& list) {
  RECT client{};
  ::GetClientRect(list.GetSafeHwnd(), &client);
  RightClickAt(list.GetSafeHwnd(), (client.left + client.right) / 2, client.bottom - 3);
}

void DoubleClickRow(CListCtrl& list, int row) {
  RECT item{};
  if (!list.GetItemRect(row, &item)) return;
  const HWND window = list.GetSafeHwnd();
  const LPARAM point = MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2);
  ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
  ::SendMessageW(window, WM_LBUTTONUP, 0, point);
  ::SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
  ::SendMessageW(window, WM_LBUTTONUP, 0, point);
  ProcessEvents();
}

std::vector<std::string> ShownMenuItems() {
  std::vector<std::string> items;
  const HWND window = ShownMenuWindow();
  const HMENU menu = window ? MenuOf(window) : nullptr;
  if (!menu) return items;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    wchar_t text[256] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    std::wstring item(text);
    item = item.substr(0, item.find(L'\t'));
    items.push_back(Utf8FromWide(item));
  }
  return items;
}

void ChooseMenuItem(int index) {
  const HWND window = ShownMenuWindow();
  const HMENU menu = window ? MenuOf(window) : nullptr;
  if (!menu) return;
  RECT item{};
  if (index < 0 || !::GetMenuItemRect(nullptr, menu, static_cast<UINT>(index), &item)) {
    ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1);
    return;
  }
  // The menu's own loop takes the mouse, which it holds captured: a move
  // over the item, then a click on it, in screen pixels.
  const POINT centre{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ::SetCursorPos(centre.x, centre.y);
  const LPARAM point = MAKELPARAM(centre.x, centre.y);
  ::PostMessageW(window, WM_MOUSEMOVE, 0, point);
  ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
  ::PostMessageW(window, WM_LBUTTONUP, 0, point);
}

std::string AccessibleNameOf(const CWnd& control) {
  // What an MSAA client reads: the name of the control's client object.
  const HWND window = control.GetSafeHwnd();
  IAccessible* accessible = nullptr;
  if (!window ||
      FAILED(::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible)))) {
    return std::string();
  }
  VARIANT self;
  ::VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::string result;
  if (SUCCEEDED(accessible->get_accName(self, &name)) && name) {
    result = Utf8FromWide(std::wstring(name, ::SysStringLen(name)));
    ::SysFreeString(name);
  }
  accessible->Release();
  return result;
}

std::string LabelOf(const CWnd& control) {
  const HWND window = control.GetSafeHwnd();
  const HWND before = window ? ::GetWindow(window, GW_HWNDPREV) : nullptr;
  if (!before) return std::string();
  wchar_t name[32] = {};
  ::GetClassNameW(before, name, 32);
  if (lstrcmpiW(name, L"Static") != 0) return std::string();
  return Utf8FromWide(WindowTextOf(before));
}

}  // namespace WindowDriver
