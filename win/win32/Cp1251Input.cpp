// Inputs of directory text accept only what Windows-1251 has: a character
// that it lacks, typed or pasted, is refused with the bell before the edit
// sees it, so an input never holds text that would turn into another byte.
#include <string>

#include "win/win32/Text.h"
#include "win/win32/WindowRegistry.h"

namespace {

constexpr UINT_PTR kSubclassId = 0x1251;

bool AllEncodable(const wchar_t* text) {
  for (const wchar_t* c = text; c && *c; ++c) {
    if (*c >= 0x20 && !Cp1251CanEncode(*c)) return false;
  }
  return true;
}

// The clipboard's text, or nothing.
std::wstring ClipboardText(HWND window) {
  std::wstring text;
  if (!::OpenClipboard(window)) return text;
  if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* locked = static_cast<const wchar_t*>(::GlobalLock(data))) {
      text = locked;
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}

LRESULT CALLBACK RestrictedEdit(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                DWORD_PTR /*data*/) {
  switch (message) {
    case WM_CHAR:
    case WM_IME_CHAR: {
      const auto c = static_cast<wchar_t>(wParam);
      if (c >= 0x20 && !Cp1251CanEncode(c)) {
        ::MessageBeep(MB_OK);
        return 0;
      }
      break;
    }
    case WM_PASTE:
      if (!AllEncodable(ClipboardText(window).c_str())) {
        ::MessageBeep(MB_OK);
        return 0;
      }
      break;
    case WM_NCDESTROY: ::RemoveWindowSubclass(window, &RestrictedEdit, kSubclassId); break;
    default: break;
  }
  return ::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

void RestrictToCp1251(HWND edit) {
  if (edit) ::SetWindowSubclass(edit, &RestrictedEdit, kSubclassId, 0);
}
