// The window driver of the tests: it works the real controls of a window as
// a user does (typing, keys, clicks) and reads what the window shows, so that
// the same tests run on every layer. Each toolkit folder implements it over
// its own windows (WindowDriver.cpp) in the window-testing target
// win_testmain, which tests link and no program does. Not thread-safe.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win/CWnd.h"
#include "win/WinResources.h"

class CComboBox;
class CListCtrl;
class CProgressCtrl;

namespace WindowDriver {

enum class Key { Enter, Escape, Tab };

// Input, as a user gives it. Each call returns once the window has handled
// it (a handler that it started has run to its end).
//
// Empties an input (an edit, or the street box's edit part).
void ClearText(CWnd& input);
// Types text (UTF-8) into an input, character by character as a keyboard of
// any layout sends them; a character that the input refuses stays out.
void TypeText(CWnd& input, const char* utf8);
// Presses a key while the control has the keyboard focus.
void PressKey(CWnd& control, Key key);
// A click of the left mouse button on a button.
void Click(CWnd& button);
// A click on the header of a list's column, and on a row.
void ClickHeader(CListCtrl& list, int column);
void ClickRow(CListCtrl& list, int row);
// Picks an entry of the street box's list, as with the mouse.
void PickEntry(CComboBox& box, int index);
// The close box of a window's title bar.
void Close(CWnd& window);
// A command of the window's system menu, as the menu sends it.
void SendSysCommand(CWnd& window, UINT id);
// Runs what the window system has queued.
void ProcessEvents();
// Runs action from the window system's loop once at least milliseconds have
// passed, also from inside a modal dialog's loop.
void RunLater(int milliseconds, std::function<void()> action);
// Calls moved with every new position of the bar, as it is drawn.
void WatchProgress(CProgressCtrl& bar, std::function<void(int position)> moved);

// What the window shows.
struct ControlInfo {
  int id;
  ControlClass cls;
  bool groupBox;       // a button control drawn as a group box
  bool defaultButton;  // the push button that Enter presses
  std::string text;    // the text shown, UTF-8 ("" for inputs and lists)
  RECT rect;           // in pixels, in the dialog's client area
  bool visible;
};
// The controls of a dialog window, in template order.
std::vector<ControlInfo> Controls(const CWnd& dialog);
bool IsVisible(const CWnd& window);
// The user cannot change the window's size.
bool HasFixedSize(const CWnd& window);
bool IsOwnedBy(const CWnd& window, const CWnd& owner);
// The sides in pixels of the window's icon pictures (32 and 16 for ours).
std::vector<int> IconSides(const CWnd& window);
// The id of the control that has the keyboard focus (or a part of which has
// it, as the street box's edit part), or 0.
int FocusedControl(const CWnd& dialog);
// The items of the window's system menu (UTF-8; "" for a separator), empty
// when the window has none.
std::vector<std::string> SystemMenuItems(const CWnd& window);
// The text of an entry of the street box's list as it is shown, UTF-8.
std::string ShownEntry(const CComboBox& box, int index);
// How many top-level windows of this process are shown.
int VisibleWindows();

}  // namespace WindowDriver
