// The layer's text conversions: program texts over the system's UTF-8
// converter, directory texts over the directory's code page (Windows1251.h),
// so that a byte gives the character that the Qt layer and the tools give
// for it, whatever the system's tables say.
#include "win/win32/Text.h"

#include <cstring>

#include "core/Windows1251.h"

std::wstring WideFromUtf8(const char* utf8) {
  if (!utf8 || !*utf8) return {};
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (length <= 1) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), length);
  wide.resize(static_cast<std::size_t>(length - 1));
  return wide;
}

std::string Utf8FromWide(const wchar_t* text, std::size_t length) {
  if (!text || length == 0) return {};
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::wstring WideFromCp1251(const char* bytes) {
  return bytes ? WideFromCp1251(bytes, std::strlen(bytes)) : std::wstring();
}

std::wstring WideFromCp1251(const char* bytes, std::size_t size) {
  std::wstring wide(size, L'\0');
  for (std::size_t i = 0; i < size; ++i) {
    wide[i] = static_cast<wchar_t>(Windows1251Character(static_cast<std::uint8_t>(bytes[i])));
  }
  return wide;
}

std::string Cp1251FromWide(const wchar_t* text, std::size_t length) {
  std::string bytes;
  bytes.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    const std::optional<std::uint8_t> byte = Windows1251Byte(static_cast<char32_t>(text[i]));
    bytes += byte ? static_cast<char>(*byte) : '?';
  }
  return bytes;
}

bool Cp1251CanEncode(wchar_t c) {
  // A surrogate is half a character, which the code page never has.
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return Windows1251Byte(static_cast<char32_t>(c)).has_value();
}

std::wstring WindowTextOf(HWND window) {
  if (!window) return {};
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = ::GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}
