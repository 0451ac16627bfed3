// Printable texts of outside bytes. The text is measured first and written
// into one block of its size, as TString grows only by new blocks.
#include "core/PrintableText.h"

namespace {

bool Printable(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E; }

}  // namespace

TString PrintableText(const char* bytes, std::uint32_t count) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::uint32_t length = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    length += Printable(static_cast<unsigned char>(bytes[i])) ? 1 : 4;
  }
  TString shown;
  shown.SetLength(length, ' ');
  char* out = shown.Data();
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (Printable(byte)) {
      *out++ = static_cast<char>(byte);
    } else {
      *out++ = '\\';
      *out++ = 'x';
      *out++ = kHexDigits[byte >> 4];
      *out++ = kHexDigits[byte & 0x0F];
    }
  }
  return shown;
}
