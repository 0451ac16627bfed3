// The conversions of the layer between the application's texts and the
// system's UTF-16: directory texts are Windows-1251 bytes, converted through
// the directory's code page whatever the system's ANSI code page; program
// texts are UTF-8. Pure functions.
#pragma once

#include <string>

#include "win/win32/WinTypes.h"

// Program text (UTF-8) and UTF-16; bytes that are not UTF-8 become U+FFFD.
std::wstring WideFromUtf8(const char* utf8);
std::string Utf8FromWide(const wchar_t* text, std::size_t length);
inline std::string Utf8FromWide(const std::wstring& text) {
  return Utf8FromWide(text.data(), text.size());
}

// Directory text: every byte 0x01 to 0xFF gives exactly one character, the
// unassigned 0x98 as U+0098, so Cp1251FromWide gives the bytes back.
std::wstring WideFromCp1251(const char* bytes);
// The same for size bytes at bytes, NUL included (as U+0000).
std::wstring WideFromCp1251(const char* bytes, std::size_t size);
// The bytes of text; exact when Cp1251CanEncode(text) holds, otherwise a
// character that the code page lacks becomes '?'.
std::string Cp1251FromWide(const wchar_t* text, std::size_t length);
inline std::string Cp1251FromWide(const std::wstring& text) {
  return Cp1251FromWide(text.data(), text.size());
}
// Whether one UTF-16 unit is a character that a directory text can hold
// (the code page's rule: not NUL, and a byte of its own); a surrogate never
// is.
bool Cp1251CanEncode(wchar_t c);

// The text of a window in UTF-16.
std::wstring WindowTextOf(HWND window);
