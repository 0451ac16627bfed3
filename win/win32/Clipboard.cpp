// The clipboard over the system's: the text goes there as CF_UNICODETEXT,
// from which the system offers the other text formats itself.
#include "win/Clipboard.h"

#include <cstring>

#include "core/Windows1251.h"
#include "win/CWnd.h"
#include "win/win32/WinTypes.h"

bool SetClipboardText(CWnd& owner, std::string_view windows1251) {
  const std::size_t units = windows1251.size() + 1;
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, units * sizeof(wchar_t));
  if (!memory) return false;
  auto* text = static_cast<wchar_t*>(::GlobalLock(memory));
  if (!text) {
    ::GlobalFree(memory);
    return false;
  }
  // One UTF-16 unit per byte: every character of the code page lies in the
  // basic plane.
  std::size_t i = 0;
  for (const char byte : windows1251)
    text[i++] = static_cast<wchar_t>(Windows1251Character(static_cast<std::uint8_t>(byte)));
  text[i] = L'\0';
  ::GlobalUnlock(memory);
  if (!::OpenClipboard(owner.GetSafeHwnd())) {
    ::GlobalFree(memory);
    return false;
  }
  ::EmptyClipboard();
  // Once the system has taken the memory it owns it; otherwise it is ours
  // to free.
  const bool taken = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  ::CloseClipboard();
  if (!taken) ::GlobalFree(memory);
  return taken;
}

std::string ClipboardTextUtf8() {
  if (!::OpenClipboard(nullptr)) return std::string();
  std::string utf8;
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(::GlobalLock(data))) {
      const std::wstring wide(text);
      ::GlobalUnlock(data);
      const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                             nullptr, 0, nullptr, nullptr);
      utf8.resize(static_cast<std::size_t>(size > 0 ? size : 0));
      if (size > 0) {
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                              nullptr, nullptr);
      }
    }
  }
  ::CloseClipboard();
  return utf8;
}
