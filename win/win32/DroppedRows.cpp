// How many entries a drop-down box shows when it drops down.
#include "win/win32/DroppedRows.h"

void ShowRowsWhenDropped(HWND box, int rows) {
  ::SendMessageW(box, CB_SETMINVISIBLE, static_cast<WPARAM>(rows), 0);
  // Its result is not read: Wine answers CB_OKAY, which is 0, where Windows
  // answers true. A rectangle left empty asks for the height below.
  RECT dropped{};
  ::SendMessageW(box, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  const int field = static_cast<int>(::SendMessageW(box, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  const int entry = static_cast<int>(::SendMessageW(box, CB_GETITEMHEIGHT, 0, 0));
  if (field <= 0 || entry <= 0) return;
  // The closed field, the list's rows and the list's border above and below.
  const int wanted =
      field + 2 * ::GetSystemMetrics(SM_CYEDGE) + rows * entry + 2 * ::GetSystemMetrics(SM_CYBORDER);
  if (dropped.bottom - dropped.top >= wanted) return;
  ::SetWindowPos(box, nullptr, 0, 0, dropped.right - dropped.left, wanted,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
