// The test driver over the Windows API: input as the messages that the
// keyboard and the mouse send to the real controls, run through the dialog
// manager as its loop would, and what the windows show.
#include "win/testing/WindowDriver.h"

#include <map>

#include "win/CControls.h"
#include "win/CDialog.h"
#include "win/win32/Text.h"
#include "win/win32/WindowRegistry.h"

namespace WindowDriver {
namespace {

// Runs the queued messages as a dialog's loop does: the dialog manager sees
// each first, for the keys it handles itself.
void Pump() {
  // Takes the messages of every window of this thread until the queue is empty, and never waits
  // for more.
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // A message without a window, such as the WM_TIMER of a timer set by RunLater, has no dialog
    // to go through; dispatching it calls TimerFired.
    const HWND root = message.hwnd ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    // What the dialog manager took is already translated and dispatched; passing it on would
    // deliver it twice.
    if (root && ::IsDialogMessageW(root, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

// x and y are client coordinates of the window. Both messages are sent, so their handlers have run
// when Pump takes what they posted.
void MouseClick(HWND window, int x, int y) {
  ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y));
  ::SendMessageW(window, WM_LBUTTONUP, 0, Point(x, y));
  Pump();
}

// The key is posted, not sent: only queued messages pass the dialog manager in Pump, which turns
// Tab, Enter and Escape into focus moves and commands. The key-up's lParam has bits 30 and 31 set
// (was down, is being released) and a repeat count of 1.
void PressVirtualKey(HWND target, UINT key) {
  ::SetFocus(target);
  ::PostMessageW(target, WM_KEYDOWN, key, 1);
  ::PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
  Pump();
}

// Actions waiting for their timer, by the id that SetTimer gave; RunLater adds them and TimerFired
// takes them out.
std::map<UINT_PTR, std::function<void()>>& Timers() {
  static std::map<UINT_PTR, std::function<void()>> timers;
  return timers;
}

// System timers repeat, so the timer is killed first and each action runs once.
void CALLBACK TimerFired(HWND /*window*/, UINT /*message*/, UINT_PTR id, DWORD /*time*/) {
  ::KillTimer(nullptr, id);
  auto& timers = Timers();
  const auto found = timers.find(id);
  if (found == timers.end()) return;
  // Moved out and erased before it runs: the action may call RunLater or pump messages itself, and
  // so change the map.
  std::function<void()> action = std::move(found->second);
  timers.erase(found);
  action();
}

std::map<HWND, std::function<void(int)>>& ProgressWatchers() {
  static std::map<HWND, std::function<void(int)>> watchers;
  return watchers;
}

LRESULT CALLBACK WatchedBar(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                            DWORD_PTR /*data*/) {
  // PBM_SETPOS returns the position before the change, which is compared below with the one the
  // control then holds.
  if (message != PBM_SETPOS) return ::DefSubclassProc(window, message, wParam, lParam);
  const LRESULT previous = ::DefSubclassProc(window, message, wParam, lParam);
  // Read back because the control limits it to its range: at 100 of 0 to 100, setting 150 leaves
  // 100, and the watcher is not called.
  const int now = static_cast<int>(::SendMessageW(window, PBM_GETPOS, 0, 0));
  if (now != previous) {
    if (const auto found = ProgressWatchers().find(window); found != ProgressWatchers().end())
      found->second(now);
  }
  return previous;
}

}  // namespace

void ClearText(CWnd& input) {
  const HWND target = KeyTargetOf(input.GetSafeHwnd());
  if (target) ::SendMessageW(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
}

void TypeText(CWnd& input, const char* utf8) {
  const HWND target = KeyTargetOf(input.GetSafeHwnd());
  if (!target) return;
  ::SetFocus(target);
  // One WM_CHAR for each UTF-16 unit, pumped one by one, so that what a character sets off is done
  // before the next arrives.
  for (const wchar_t unit : WideFromUtf8(utf8 ? utf8 : "")) {
    ::PostMessageW(target, WM_CHAR, unit, 1);
    Pump();
  }
}

void PressKey(CWnd& control, Key key) {
  const HWND target = KeyTargetOf(control.GetSafeHwnd());
  if (!target) return;
  switch (key) {
    case Key::Enter: PressVirtualKey(target, VK_RETURN); break;
    case Key::Escape: PressVirtualKey(target, VK_ESCAPE); break;
    // Tab goes on from wherever the focus is, so repeated presses walk through the dialog; the
    // given control serves only when nothing has the focus.
    case Key::Tab: PressVirtualKey(::GetFocus() ? ::GetFocus() : target, VK_TAB); break;
  }
}

// BM_CLICK is sent, so a button that opens a modal dialog keeps this call until the dialog closes.
// Whatever is to act in that dialog must be set with RunLater beforehand; its loop dispatches the
// timer.
void Click(CWnd& button) {
  if (const HWND window = button.GetSafeHwnd()) {
    ::SendMessageW(window, BM_CLICK, 0, 0);
    Pump();
  }
}

void ClickHeader(CListCtrl& list, int column) {
  const HWND header = reinterpret_cast<HWND>(::SendMessageW(list.GetSafeHwnd(), LVM_GETHEADER, 0, 0));
  RECT item{};
  if (!header || !::SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column),
                                 reinterpret_cast<LPARAM>(&item))) {
    return;
  }
  // The middle of the header item: one from 64 to 128 is clicked at x = 96, away from the dividers
  // that resize columns.
  MouseClick(header, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
}

void ClickRow(CListCtrl& list, int row) {
  RECT item{};
  // The message reads from left which part of the row is wanted, then overwrites the whole
  // rectangle.
  item.left = LVIR_BOUNDS;
  if (!::SendMessageW(list.GetSafeHwnd(), LVM_GETITEMRECT, static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(&item))) {
    return;
  }
  MouseClick(list.GetSafeHwnd(), item.left + 4, (item.top + item.bottom) / 2);
}

// CB_SETCURSEL does not notify the parent, so CBN_SELCHANGE is sent by hand, as a user's choice
// would cause it.
void PickEntry(CComboBox& box, int index) {
  const HWND combo = box.GetSafeHwnd();
  if (!combo) return;
  ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ::SendMessageW(::GetParent(combo), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
  Pump();
}

void Close(CWnd& window) {
  if (const HWND handle = window.GetSafeHwnd()) {
    ::PostMessageW(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
  }
}

void SendSysCommand(CWnd& window, UINT id) {
  if (const HWND handle = window.GetSafeHwnd()) {
    ::SendMessageW(handle, WM_SYSCOMMAND, id, 0);
    Pump();
  }
}

// Does not wait for timers that are not yet due; a caller waiting for a RunLater action has to
// call it again.
void ProcessEvents() { Pump(); }

void RunLater(int milliseconds, std::function<void()> action) {
  // At least 1, as a negative delay would become a huge unsigned one. Without a window the system
  // picks a fresh id.
  const UINT_PTR id = ::SetTimer(nullptr, 0, static_cast<UINT>(std::max(milliseconds, 1)), &TimerFired);
  if (id) Timers()[id] = std::move(action);
}

// Reports positions that reach the control, not every SetPos: CProgressCtrl holds some back until
// it draws. Watching the same bar again replaces the function and does not add a second subclass.
void WatchProgress(CProgressCtrl& bar, std::function<void(int)> moved) {
  const HWND window = bar.GetSafeHwnd();
  if (!window) return;
  ProgressWatchers()[window] = std::move(moved);
  ::SetWindowSubclass(window, &WatchedBar, 0x50, 0);
}

std::vector<ControlInfo> Controls(const CWnd& dialog) {
  std::vector<ControlInfo> controls;
  const HWND window = dialog.GetSafeHwnd();
  if (!window) return controls;
  // The children in creation order, which is the template's.
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ControlInfo info{};
    if (!ControlClassOfWindow(child, &info.cls)) continue;
    info.id = ::GetDlgCtrlID(child);
    const LONG style = ::GetWindowLongW(child, GWL_STYLE);
    if (info.cls == ControlClass::Button) {
      // The button type is a number in the low four bits, not a set of flags: a group box (7) also
      // has the bit of a default button (1), so the masked value is compared whole.
      info.groupBox = (style & 0xF) == BS_GROUPBOX;
      info.defaultButton = (style & 0xF) == BS_DEFPUSHBUTTON;
    }
    if (info.cls == ControlClass::Button || info.cls == ControlClass::Static) {
      info.text = Utf8FromWide(WindowTextOf(child));
    }
    ::GetWindowRect(child, &info.rect);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&info.rect), 2);
    // False also for a shown control while its dialog is hidden.
    info.visible = ::IsWindowVisible(child) != FALSE;
    controls.push_back(info);
  }
  return controls;
}

bool IsVisible(const CWnd& window) {
  return window.GetSafeHwnd() && ::IsWindowVisible(window.GetSafeHwnd());
}

bool HasFixedSize(const CWnd& window) {
  const HWND handle = window.GetSafeHwnd();
  return handle && (::GetWindowLongW(handle, GWL_STYLE) & WS_THICKFRAME) == 0;
}

bool IsOwnedBy(const CWnd& window, const CWnd& owner) {
  return window.GetSafeHwnd() && ::GetWindow(window.GetSafeHwnd(), GW_OWNER) == owner.GetSafeHwnd();
}

std::vector<int> IconSides(const CWnd& window) {
  std::vector<int> sides;
  const HWND handle = window.GetSafeHwnd();
  if (!handle) return sides;
  // Big before small; an icon that the window does not have is left out, so one entry alone does
  // not tell which it is.
  for (const WPARAM which : {WPARAM{ICON_BIG}, WPARAM{ICON_SMALL}}) {
    const auto icon = reinterpret_cast<HICON>(::SendMessageW(handle, WM_GETICON, which, 0));
    ICONINFO info{};
    if (!icon || !::GetIconInfo(icon, &info)) continue;
    BITMAP bitmap{};
    // A monochrome icon has no colour bitmap; its mask has the same width.
    if (::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap)) {
      sides.push_back(bitmap.bmWidth);
    }
    // GetIconInfo makes new bitmaps that the caller must delete; the icon itself stays the
    // window's.
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
  }
  return sides;
}

int FocusedControl(const CWnd& dialog) {
  const HWND window = dialog.GetSafeHwnd();
  // Climbs to the dialog's direct child: with the focus in the edit field inside a combo box, the
  // combo box's id is returned. 0 when the focus is on the dialog itself or outside it.
  for (HWND focus = ::GetFocus(); focus && focus != window; focus = ::GetParent(focus)) {
    if (::GetParent(focus) == window) return ::GetDlgCtrlID(focus);
  }
  return 0;
}

std::vector<std::string> SystemMenuItems(const CWnd& window) {
  std::vector<std::string> items;
  const HMENU menu = window.GetSafeHwnd() ? ::GetSystemMenu(window.GetSafeHwnd(), FALSE) : nullptr;
  if (!menu) return items;
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t text[256] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = 256;
    ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
    // A separator gives an empty string, so indexes match the menu's positions.
    items.push_back((info.fType & MFT_SEPARATOR) ? std::string() : Utf8FromWide(std::wstring(text)));
  }
  return items;
}

std::string ShownEntry(const CComboBox& box, int index) {
  const HWND combo = box.GetSafeHwnd();
  if (!combo) return {};
  const LRESULT length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return {};
  // The length leaves out the NUL that CB_GETLBTEXT writes; room for it is added here and cut off
  // again below.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return Utf8FromWide(text);
}

namespace {

BOOL CALLBACK CountVisible(HWND window, LPARAM count) {
  if (::IsWindowVisible(window)) ++*reinterpret_cast<int*>(count);
  return TRUE;
}

}  // namespace

// Counts this thread's top-level windows only; the enumeration ends before the call returns, so
// the counter's address stays valid throughout.
int VisibleWindows() {
  int visible = 0;
  ::EnumThreadWindows(::GetCurrentThreadId(), &CountVisible, reinterpret_cast<LPARAM>(&visible));
  return visible;
}

}  // namespace WindowDriver
