// The C1 bytes of a single-byte terminal encoding are asked of the system's
// converter, byte by byte, since only the set itself says which of 0x80 to
// 0x9F are controls and which are letters.
#include "tools/terminal/ControlEscapes.h"

#include <array>
#include <cstdint>

#include "core/Windows1251.h"
#include "tools/terminal/Terminal.h"
#include "tools/terminal/TextEncoding.h"

namespace {

bool IsC0OrDel(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }
bool IsC1(char32_t character) { return character >= 0x80 && character <= 0x9F; }

void AppendEscape(unsigned char byte, std::string& out) {
  if (byte == 0x1B) {
    out += "\\e";
    return;
  }
  static const char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

// Which bytes of 0x80 to 0xFF are C1 controls in codeset, a single-byte set
// (a byte that does not convert alone is left as it is: it may be part of a
// character of a multi-byte set).
std::array<bool, 128> C1BytesOf(const char* codeset) {
  std::array<bool, 128> c1{};
  if (KindOfCodeset(codeset) == CodesetKind::kWindows1251) {
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      c1[byte - 0x80] = IsC1(Windows1251Character(static_cast<std::uint8_t>(byte)));
    }
    return c1;
  }
  TextConverter decode(codeset, "UTF-8");
  if (!decode.Ok()) return c1;
  for (int byte = 0x80; byte <= 0x9F; ++byte) {
    std::string utf8;
    std::size_t failed_at = 0;
    const char text = static_cast<char>(byte);
    // U+0080 to U+009F are the UTF-8 bytes C2 80 to C2 9F.
    if (decode.Convert(std::string_view(&text, 1), utf8, failed_at) && utf8.size() == 2 &&
        static_cast<unsigned char>(utf8[0]) == 0xC2 && static_cast<unsigned char>(utf8[1]) <= 0x9F) {
      c1[byte - 0x80] = true;
    }
  }
  return c1;
}

}  // namespace

std::string EscapedDirectoryControls(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsC0OrDel(byte) || IsC1(Windows1251Character(byte))) {
      AppendEscape(byte, out);
    } else {
      out += c;
    }
  }
  return out;
}

std::string EscapedControls(std::string_view text, const char* codeset) {
  const bool utf8 = KindOfCodeset(codeset) == CodesetKind::kUtf8;
  const std::array<bool, 128> c1 = utf8 ? std::array<bool, 128>{} : C1BytesOf(codeset);
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (IsC0OrDel(byte) || (!utf8 && byte >= 0x80 && c1[byte - 0x80])) {
      AppendEscape(byte, out);
    } else if (utf8 && byte == 0xC2 && at + 1 < text.size() &&
               static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[at + 1]) <= 0x9F) {
      AppendEscape(byte, out);
      AppendEscape(static_cast<unsigned char>(text[++at]), out);
    } else {
      out += text[at];
    }
  }
  return out;
}

std::string ShownName(std::FILE* stream, std::string_view message) {
  if (!IsTerminal(stream)) return std::string(message);
  return EscapedControls(message, "UTF-8");
}

bool WriteMessage(std::FILE* stream, std::string_view program, std::string_view message,
                  const std::string& codeset) {
  std::string line(program);
  line += ": ";
  line += ShownName(stream, message);
  line += '\n';
  return WriteText(stream, line, codeset);
}
