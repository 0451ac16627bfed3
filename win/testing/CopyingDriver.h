// What tests need to work the result list's copying as a user does, on every
// layer: keys with modifiers, right and double clicks on the list, the shown
// context menu, a paste from the clipboard and the names that assistive
// technology reads.
// Each layer implements it over its own windows, beside its WindowDriver.
// Tests only; not thread-safe.
#pragma once

#include <string>
#include <vector>

#include "win/CWnd.h"

class CListCtrl;

namespace WindowDriver {

// Modifier keys held down while a key is pressed.
enum Modifiers { kNoModifier = 0, kShift = 1, kControl = 2 };

// Presses a virtual key ('C', VK_INSERT, VK_F10, VK_APPS, ...) with the
// modifiers held while control has the keyboard focus; returns once the
// window has handled it (and a menu that it showed has closed).
void PressKeyWith(CWnd& control, int virtualKey, int modifiers);
// Puts text (UTF-8) on the clipboard as Unicode text, as another program
// copies it, and pastes it into input with Ctrl+V; returns once the input
// has handled the keys.
void PasteText(CWnd& input, const char* utf8);
// A click of the right mouse button on a row, and on the list's empty place
// below its last row.
void RightClickRow(CListCtrl& list, int row);
void RightClickBelowRows(CListCtrl& list);
// A double click of the left button on a row.
void DoubleClickRow(CListCtrl& list, int row);

// The items of the context menu that is shown now (UTF-8, without the key
// shown after a tab), or nothing when no menu is shown.
std::vector<std::string> ShownMenuItems();
// Chooses item index of the shown menu with the mouse; -1 dismisses it with
// Esc.
void ChooseMenuItem(int index);

// What assistive technology announces for control (its accessible name, as
// the toolkit's accessibility interface or MSAA gives it), and the text of the
// static text that names it (the one right before it); "" for none.
std::string AccessibleNameOf(const CWnd& control);
std::string LabelOf(const CWnd& control);

}  // namespace WindowDriver
