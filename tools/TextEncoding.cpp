// Character set conversions over iconv(3).
#include "TextEncoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iconv.h>

#include "FatalError.h"

namespace {

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

// Code points travel as four little-endian bytes, so that the position of a
// failing character is its byte offset divided by four.
constexpr const char* kCodePoints = "UTF-32LE";
constexpr std::size_t kCodePointBytes = 4;

std::uint32_t CodePointAt(std::string_view ucs, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = kCodePointBytes; i-- > 0;) {
    value = value << 8 | static_cast<unsigned char>(ucs[offset + i]);
  }
  return value;
}

}  // namespace

TextConverter::TextConverter(const char* from, const char* to)
    : descriptor_(iconv_open(to, from)) {}

TextConverter::~TextConverter() {
  if (Ok()) iconv_close(static_cast<iconv_t>(descriptor_));
}

bool TextConverter::Ok() const { return static_cast<iconv_t>(descriptor_) != kNoDescriptor; }

bool TextConverter::Convert(std::string_view input, std::string& output, std::size_t& failedAt) {
  return Run(input, output, nullptr, failedAt);
}

bool TextConverter::ConvertReplacing(std::string_view input, std::string& output,
                                     std::string_view replacement) {
  std::size_t failedAt = 0;
  return Run(input, output, &replacement, failedAt);
}

bool TextConverter::Run(std::string_view input, std::string& output,
                        const std::string_view* replacement, std::size_t& failedAt) {
  failedAt = 0;
  if (!Ok()) return false;
  const iconv_t cd = static_cast<iconv_t>(descriptor_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state

  // One pass over input with one buffer. A character of the sets used here
  // takes at most four bytes in either direction, so the first size nearly
  // always suffices; E2BIG grows the room. With a replacement, a byte that
  // does not convert is replaced and stepped over inside the loop, so a block
  // full of such bytes costs no more than any other block of its size.
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  std::string buffer(input.size() * 4 + 16, '\0');
  std::size_t used = 0;
  bool flushing = false;
  for (;;) {
    char* out = buffer.data() + used;
    std::size_t outLeft = buffer.size() - used;
    const std::size_t result = flushing ? iconv(cd, nullptr, nullptr, &out, &outLeft)
                                        : iconv(cd, &in, &inLeft, &out, &outLeft);
    const int error = errno;
    used = buffer.size() - outLeft;
    if (result != static_cast<std::size_t>(-1)) {
      if (flushing) break;
      flushing = true;  // a stateful encoding may still owe its closing bytes
      continue;
    }
    if (error == E2BIG) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    // EILSEQ (invalid, or no form in the target) or EINVAL (a sequence cut
    // short), at the byte at in.
    if (replacement == nullptr) {
      output.append(buffer.data(), used);
      failedAt = input.size() - inLeft;
      return false;
    }
    // A failure with no input left cannot be stepped over, and ends the text.
    if (flushing || inLeft == 0) break;
    if (buffer.size() - used < replacement->size()) {
      buffer.resize(std::max(buffer.size() * 2, used + replacement->size()));
    }
    buffer.replace(used, replacement->size(), *replacement);
    used += replacement->size();
    ++in;
    --inLeft;
  }
  output.append(buffer.data(), used);
  return true;
}

std::string Utf8ToDirectoryText(std::string_view text) {
  TextConverter converter("UTF-8", kDirectoryCodeset);
  std::string out;
  std::size_t failedAt = 0;
  if (!converter.Convert(text, out, failedAt)) {
    FatalError("A text of the program has no Windows-1251 form");
  }
  return out;
}

bool ToDirectoryText(std::string_view text, const char* codeset, std::string& out,
                     std::string& error) {
  out.clear();
  error.clear();
  // First to code points, so that a character Windows-1251 lacks can be
  // named whatever the terminal's encoding is.
  TextConverter decode(codeset, kCodePoints);
  TextConverter encode(kCodePoints, kDirectoryCodeset);
  if (!decode.Ok()) {
    error = std::string("the terminal's encoding ") + codeset + " is not known to iconv";
    return false;
  }
  if (!encode.Ok()) {
    error = "the C library cannot convert to Windows-1251 (iconv lacks the character set)";
    return false;
  }
  std::string ucs;
  std::size_t failedAt = 0;
  if (!decode.Convert(text, ucs, failedAt)) {
    char detail[64];
    std::snprintf(detail, sizeof detail, " (byte 0x%02X at position %zu)",
                  static_cast<unsigned>(static_cast<unsigned char>(text[failedAt])), failedAt + 1);
    error = std::string("is not valid ") + codeset + " text" + detail +
            "; the locale's encoding (LANG, LC_ALL) must match the terminal's";
    return false;
  }
  if (encode.Convert(ucs, out, failedAt)) return true;

  const std::size_t offset = failedAt - failedAt % kCodePointBytes;
  const std::string_view character = std::string_view(ucs).substr(offset, kCodePointBytes);
  // The character as it was typed, in the terminal's own encoding.
  TextConverter back(kCodePoints, codeset);
  std::string shown;
  back.Convert(character, shown, failedAt);
  char codePoint[16];
  std::snprintf(codePoint, sizeof codePoint, "U+%04X",
                static_cast<unsigned>(CodePointAt(ucs, offset)));
  error = "the character \"" + shown + "\" (" + codePoint + ") has no Windows-1251 form";
  out.clear();
  return false;
}
