// The layer's own registry of which objects stand for which windows, and its
// window-side helpers, beside those that every layer has (WindowLayer.h:
// ObjectOf, ControlClassOfWindow, ...). For the layer's code and its tests
// only.
#pragma once

#include "win/CWnd.h"
#include "win/WinResources.h"
#include "win/WindowLayer.h"

// Detaches every object attached to window or to one of its descendants and
// drops the layer's temporary objects for them; done when a dialog window is
// destroyed.
void DetachTree(HWND window);
// The window that takes the keys of control: the edit part of a drop-down
// combo box, or the control itself.
HWND KeyTargetOf(HWND control);
// Makes an edit accept only characters that Windows-1251 has: a letter typed
// or pasted as its base and a combining mark goes in as the code page's one
// letter, and a character that it still lacks is refused with the bell.
void RestrictToCp1251(HWND edit);
