// The layer's text conversions over the system's converters.
#include "Text.h"

#include <unordered_map>

namespace {

// Converts between the UTF-16 of the Windows API and either UTF-8 or directory bytes. The UTF-8
// functions call the system twice, once for the size and once to fill the buffer. The directory
// functions share one table, built on first use, and look up each byte or UTF-16 unit in it.
constexpr UINT kDirectoryCodePage = 1251;

// The decoded form of every byte, made once: a conversion byte by byte,
// whatever the system would do with sequences.
struct Cp1251Table {
  wchar_t decoded[256] = {};
  std::unordered_map<wchar_t, char> encoded;  // only characters that decode back
  Cp1251Table() {
    for (int byte = 1; byte < 256; ++byte) {
      const char in = static_cast<char>(byte);
      wchar_t out = 0;
      // A byte that fails to convert shows as U+FFFD and stays out of encoded, so U+FFFD never
      // maps back to a byte.
      if (::MultiByteToWideChar(kDirectoryCodePage, 0, &in, 1, &out, 1) != 1) out = 0xFFFD;
      decoded[byte] = out;
      if (out != 0xFFFD) encoded.emplace(out, in);
    }
  }
};

const Cp1251Table& Table() {
  static const Cp1251Table table;
  return table;
}

}  // namespace

std::wstring WideFromUtf8(const char* utf8) {
  if (!utf8 || !*utf8) return {};
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  // The length of -1 makes the count include the terminating null: "A" gives 2, and the resize
  // below cuts the string to 1.
  if (length <= 1) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), length);
  wide.resize(static_cast<std::size_t>(length - 1));
  return wide;
}

std::string Utf8FromWide(const wchar_t* text, std::size_t length) {
  if (!text || length == 0) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::wstring WideFromCp1251(const char* bytes) {
  std::wstring wide;
  if (!bytes) return wide;
  const Cp1251Table& table = Table();
  // Without the cast, a signed char such as 0xC0 would be -64 and index before the array.
  for (const char* p = bytes; *p; ++p) wide += table.decoded[static_cast<unsigned char>(*p)];
  return wide;
}

std::string Cp1251FromWide(const wchar_t* text, std::size_t length) {
  const Cp1251Table& table = Table();
  std::string bytes;
  bytes.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    const auto found = table.encoded.find(text[i]);
    bytes += found != table.encoded.end() ? found->second : '?';
  }
  return bytes;
}

bool Cp1251CanEncode(wchar_t c) {
  if (c == 0 || (c >= 0xD800 && c <= 0xDFFF)) return false;
  return Table().encoded.count(c) != 0;
}

std::wstring WindowTextOf(HWND window) {
  if (!window) return {};
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = ::GetWindowTextW(window, text.data(), length + 1);
  // The length asked for beforehand can exceed the real one, so the count actually copied decides
  // the size.
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}
