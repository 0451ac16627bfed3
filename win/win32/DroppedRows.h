// How many entries a drop-down box shows when it drops down. A template
// sizes the box for its closed field and a short list (the main window's
// street box, 30 dialog units without integral height, drops a list of one
// and a half streets), so the layer lets every box show at least a screen's
// worth of entries. User-interface thread only.
#pragma once

#include <windows.h>

#include <commctrl.h>

// The number of entries a dropped box shows at least, as the Qt layer shows.
inline constexpr int kDroppedRows = 10;

// Makes box drop a list of at least rows entries (fewer when it holds
// fewer): CB_SETMINVISIBLE for the common controls that honour it, and the
// dropped height, which the others (and Wine) take from the box's window
// height, set to fit them.
void ShowRowsWhenDropped(HWND box, int rows);
