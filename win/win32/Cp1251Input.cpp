// Inputs of directory text accept only what Windows-1251 has: a character
// that it lacks, typed or pasted, is refused with the bell before the edit
// sees it, so an input never holds text that would turn into another byte. A
// letter given as its base and a combining mark (И and U+0306), typed or
// pasted, goes in as the code page's one letter.
#include <string>
#include <string_view>

#include "core/Windows1251Composition.h"
#include "win/win32/Text.h"
#include "win/win32/WindowRegistry.h"

namespace {

constexpr UINT_PTR kSubclassId = 0x1251;

bool AllEncodable(std::wstring_view text) {
  for (const wchar_t c : text) {
    if (c >= 0x20 && !Cp1251CanEncode(c)) return false;
  }
  return true;
}

std::wstring Composed(std::wstring_view text) {
  const std::u16string units(text.begin(), text.end());
  const std::u16string composed = Windows1251ComposedText(units);
  return std::wstring(composed.begin(), composed.end());
}

// The clipboard's text up to its first line break (what a one-line edit
// pastes), or nothing.
std::wstring ClipboardLine(HWND window) {
  std::wstring text;
  if (!::OpenClipboard(window)) return text;
  if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* locked = static_cast<const wchar_t*>(::GlobalLock(data))) {
      text = locked;
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text.substr(0, text.find_first_of(L"\r\n"));
}

// Puts given, a typed character or a pasted line that the code page refuses
// as it is, in place of the edit's selection, once each letter and the mark
// after it are composed, a mark at its start with the letter before the
// selection included. False, and the edit unchanged, when the composed text
// is still refused.
bool ReplaceComposed(HWND edit, std::wstring_view given) {
  DWORD start = 0;
  DWORD end = 0;
  ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const std::wstring text = WindowTextOf(edit);
  std::wstring replaced(given);
  if (start > 0 && start <= text.size() && !given.empty() &&
      Windows1251Composed(text[start - 1], given.front()) != 0) {
    --start;
    replaced.insert(replaced.begin(), text[start]);
  }
  const std::wstring composed = Composed(replaced);
  if (!AllEncodable(composed)) return false;
  ::SendMessageW(edit, EM_SETSEL, start, end);
  ::SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(composed.c_str()));
  return true;
}

LRESULT CALLBACK RestrictedEdit(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                DWORD_PTR /*data*/) {
  switch (message) {
    case WM_CHAR:
    case WM_IME_CHAR: {
      const auto c = static_cast<wchar_t>(wParam);
      if (c >= 0x20 && !Cp1251CanEncode(c)) {
        if (!ReplaceComposed(window, std::wstring_view(&c, 1))) ::MessageBeep(MB_OK);
        return 0;
      }
      break;
    }
    case WM_PASTE: {
      const std::wstring line = ClipboardLine(window);
      if (!AllEncodable(line)) {
        if (!ReplaceComposed(window, line)) ::MessageBeep(MB_OK);
        return 0;
      }
      break;
    }
    case WM_NCDESTROY: ::RemoveWindowSubclass(window, &RestrictedEdit, kSubclassId); break;
    default: break;
  }
  return ::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

void RestrictToCp1251(HWND edit) {
  if (edit) ::SetWindowSubclass(edit, &RestrictedEdit, kSubclassId, 0);
}
