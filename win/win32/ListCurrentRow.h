// The current row of a result list, as the layer's lists keep it on every
// toolkit: the keyboard's focus coming into a list with rows and no current
// row makes the first one current, not selected, so that the copy commands
// have a row to act on; and Home, End, the arrows and the page keys select
// the row they move to, also when it is the current row already (Home on the
// first row), where the list control would leave it unselected.
// User-interface thread only.
#pragma once

#include <windows.h>

// Makes list, a report list view of a dialog, keep its current row so, for
// as long as the window exists.
void KeepCurrentRow(HWND list);
