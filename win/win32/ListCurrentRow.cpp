// Through a subclass of the list view: its focus and its keys are seen
// before the control handles them.
#include "win/win32/ListCurrentRow.h"

#include <commctrl.h>

namespace {

constexpr UINT_PTR kSubclassId = 0x1157;

int CurrentRow(HWND list) {
  return static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

void SetRowState(HWND list, int row, UINT state, UINT mask) {
  LVITEMW item{};
  item.state = state;
  item.stateMask = mask;
  ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

bool IsMovingKey(WPARAM key) {
  if (::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_SHIFT) < 0) return false;
  switch (key) {
    case VK_HOME:
    case VK_END:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: return true;
    default: return false;
  }
}

LRESULT CALLBACK CurrentRowList(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                DWORD_PTR /*data*/) {
  switch (message) {
    case WM_SETFOCUS: {
      const LRESULT result = ::DefSubclassProc(list, message, wParam, lParam);
      if (CurrentRow(list) < 0 && ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0) {
        SetRowState(list, 0, LVIS_FOCUSED, LVIS_FOCUSED);
      }
      return result;
    }
    case WM_KEYDOWN:
      // Selected now, the row stays selected when the key does not move;
      // when it moves, the control selects the new row.
      if (IsMovingKey(wParam)) {
        const int current = CurrentRow(list);
        if (current >= 0 &&
            !(::SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(current), LVIS_SELECTED) &
              LVIS_SELECTED)) {
          SetRowState(list, current, LVIS_SELECTED, LVIS_SELECTED);
        }
      }
      break;
    case WM_NCDESTROY: ::RemoveWindowSubclass(list, &CurrentRowList, kSubclassId); break;
    default: break;
  }
  return ::DefSubclassProc(list, message, wParam, lParam);
}

}  // namespace

void KeepCurrentRow(HWND list) {
  if (list) ::SetWindowSubclass(list, &CurrentRowList, kSubclassId, 0);
}
