// The text converter of Windows: the system's code pages, through UTF-16.
// The character sets are named as iconv names them (the locale's names on
// POSIX systems), so that the same names mean the same sets on both systems:
// "UTF-8", "CP866", "KOI8-R", "ISO-8859-5", "ANSI_X3.4-1968" and the like.
// A text that does not convert whole is converted again a character at a
// time, to find the first character that fails and to keep what came before.
#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "tools/terminal/TextEncoding.h"

namespace {

// A code page that stands for ASCII: bytes from 0x80 on are no text. The
// system's own ASCII code page (20127) would take them, as other letters.
constexpr UINT kAscii = 20127;

// The code page of an iconv name, or 0 when the system lacks it.
UINT CodePageOf(const char* name) {
  std::string key;
  for (const char* c = name; *c; ++c) {
    if (*c == '-' || *c == '_' || *c == ' ') continue;
    key += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  }
  UINT page = 0;
  if (key == "UTF8") {
    page = CP_UTF8;
  } else if (key == "ASCII" || key == "USASCII" || key == "ANSIX3.41968") {
    page = kAscii;
  } else if (key == "KOI8R") {
    page = 20866;
  } else if (key == "KOI8U") {
    page = 21866;
  } else {
    // CP866, IBM866, WINDOWS1252, ISO88595 (ISO-8859-5: 28595).
    static const struct {
      const char* prefix;
      UINT base;
    } kNumbered[] = {{"WINDOWS", 0}, {"CP", 0}, {"IBM", 0}, {"ISO8859", 28590}};
    for (const auto& numbered : kNumbered) {
      const std::size_t length = std::char_traits<char>::length(numbered.prefix);
      if (key.compare(0, length, numbered.prefix) != 0 || key.size() == length) continue;
      const std::string digits = key.substr(length);
      if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 5) break;
      page = numbered.base + static_cast<UINT>(std::strtoul(digits.c_str(), nullptr, 10));
      break;
    }
  }
  if (page == 0 || page == kAscii) return page;
  return ::IsValidCodePage(page) ? page : 0;
}

// The length of the character that starts at text[at] in the code page: a
// lead byte and its trail for UTF-8 and double-byte pages, else one byte.
// Never beyond the end of text.
std::size_t CharacterLength(std::string_view text, std::size_t at, UINT page) {
  const auto byte = static_cast<unsigned char>(text[at]);
  std::size_t length = 1;
  if (page == CP_UTF8) {
    length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    // A shorter form when the trail bytes are not there: the lead byte alone
    // fails then, where it stands.
    for (std::size_t i = 1; i < length; ++i) {
      if (at + i >= text.size() || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
        length = i;
        break;
      }
    }
  } else if (page != kAscii && ::IsDBCSLeadByteEx(page, byte)) {
    length = 2;
  }
  return at + length <= text.size() ? length : text.size() - at;
}

// text in the code page as UTF-16 into wide; false when a byte is no text of
// the page or a character is cut short.
bool Decode(std::string_view text, UINT page, std::wstring& wide) {
  wide.clear();
  if (text.empty()) return true;
  if (page == kAscii) {
    for (const char c : text) {
      if (static_cast<unsigned char>(c) >= 0x80) return false;
      wide += static_cast<wchar_t>(c);
    }
    return true;
  }
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return false;
  wide.resize(static_cast<std::size_t>(length));
  return ::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length) ==
         length;
}

// UTF-16 in the code page, appended to out; false when a character has no
// form in it (no best fit: a character is never shown as another).
bool Encode(const std::wstring& wide, UINT page, std::string& out) {
  if (wide.empty()) return true;
  if (page == kAscii) {
    for (const wchar_t c : wide) {
      if (c >= 0x80) return false;
      out += static_cast<char>(c);
    }
    return true;
  }
  const int size = static_cast<int>(wide.size());
  const bool utf8 = page == CP_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL defaulted = FALSE;
  BOOL* used_default = utf8 ? nullptr : &defaulted;
  const int length =
      ::WideCharToMultiByte(page, flags, wide.data(), size, nullptr, 0, nullptr, used_default);
  if (length <= 0 || defaulted) return false;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  const int written =
      ::WideCharToMultiByte(page, flags, wide.data(), size, bytes.data(), length, nullptr, used_default);
  if (written != length || defaulted) return false;
  out += bytes;
  return true;
}

}  // namespace

struct TextConverter::Conversion {
  UINT from;
  UINT to;
};

TextConverter::TextConverter(const char* from, const char* to) : conversion_(nullptr) {
  const UINT from_page = CodePageOf(from);
  const UINT to_page = CodePageOf(to);
  if (from_page != 0 && to_page != 0) conversion_ = new Conversion{from_page, to_page};
}

TextConverter::~TextConverter() { delete conversion_; }

bool TextConverter::Ok() const { return conversion_ != nullptr; }

bool TextConverter::Convert(std::string_view input, std::string& output, std::size_t& failed_at) {
  failed_at = 0;
  if (!Ok()) return false;
  const UINT from = conversion_->from;
  const UINT to = conversion_->to;
  std::wstring wide;
  std::string whole;
  if (Decode(input, from, wide) && Encode(wide, to, whole)) {
    output += whole;
    return true;
  }
  // A character at a time up to the one that fails.
  for (std::size_t at = 0; at < input.size();) {
    const std::size_t length = CharacterLength(input, at, from);
    std::string converted;
    if (!Decode(input.substr(at, length), from, wide) || !Encode(wide, to, converted)) {
      failed_at = at;
      return false;
    }
    output += converted;
    at += length;
  }
  // Every character converted on its own.
  return true;
}
