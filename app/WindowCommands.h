// Small decisions of the main window that need no window to be tested.
#pragma once

#include "WinTypes.h"

// The system-menu item that opens the About box.
inline constexpr UINT IDM_ABOUT = 0x0010;

// Whether a system command opens the About box: the system keeps the low four
// bits of a command's id for itself, so 0x0010 to 0x001F all do.
bool IsAboutCommand(UINT id);

struct IconPosition {
  int x;
  int y;
};

// Where the minimised window draws its icon of cx × cy pixels: centred in the
// client rectangle, (width - cx + 1) / 2 rounded toward zero.
IconPosition MinimisedIconPosition(const RECT& client, int cx, int cy);
