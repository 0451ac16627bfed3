// The Cyrillic font of the dialogs.
#include "win/win32/DialogFont.h"

#include <map>
#include <string>
#include <utility>

namespace {

// The character set in which a device context realises font.
int RealisedCharset(HFONT font) {
  const HDC dc = ::GetDC(nullptr);
  const HGDIOBJ old = ::SelectObject(dc, font);
  const int charset = ::GetTextCharset(dc);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  return charset;
}

// The face that a device context realises font in.
std::wstring RealisedFace(HFONT font) {
  const HDC dc = ::GetDC(nullptr);
  const HGDIOBJ old = ::SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  ::GetTextFaceW(dc, LF_FACESIZE, face);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  return face;
}

// The Cyrillic form of the font described by wanted, made once for the
// process and never deleted (a dialog may use it until the process ends).
HFONT CyrillicFontLike(LOGFONTW wanted) {
  static std::map<std::pair<std::wstring, LONG>, HFONT> made;
  const auto key = std::make_pair(std::wstring(wanted.lfFaceName), wanted.lfHeight);
  if (const auto found = made.find(key); found != made.end()) return found->second;
  wanted.lfCharSet = RUSSIAN_CHARSET;
  HFONT font = ::CreateFontIndirectW(&wanted);
  if (font && RealisedFace(font) != wanted.lfFaceName) {
    ::DeleteObject(font);
    wcscpy_s(wanted.lfFaceName, L"MS Shell Dlg");
    font = ::CreateFontIndirectW(&wanted);
  }
  if (font) made.emplace(key, font);
  return font;
}

}  // namespace

void GiveCyrillicFont(HWND dialog) {
  const auto given = reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
  if (!given || RealisedCharset(given) == RUSSIAN_CHARSET) return;
  LOGFONTW description;
  if (::GetObjectW(given, sizeof description, &description) != sizeof description) return;
  const HFONT font = CyrillicFontLike(description);
  if (!font) return;
  ::SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
}
