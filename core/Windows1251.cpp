// The code page as one table of the bytes 0x80 to 0xFF; the reverse lookup
// and the UTF-8 forms are derived from it when the program is compiled, so
// the table is written once and a conversion allocates nothing of its own.
#include "core/Windows1251.h"

#include "core/Windows1251Composition.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// The characters of the bytes 0x80 to 0xFF, as Windows decodes them; 0x98 is
// unassigned in the code page and stands for U+0098.
constexpr char16_t kHigh[128] = {
    // 0x80
    u'\u0402',
    u'\u0403',
    u'\u201A',
    u'\u0453',
    u'\u201E',
    u'\u2026',
    u'\u2020',
    u'\u2021',
    u'\u20AC',
    u'\u2030',
    u'\u0409',
    u'\u2039',
    u'\u040A',
    u'\u040C',
    u'\u040B',
    u'\u040F',
    // 0x90
    u'\u0452',
    u'\u2018',
    u'\u2019',
    u'\u201C',
    u'\u201D',
    u'\u2022',
    u'\u2013',
    u'\u2014',
    u'\u0098',
    u'\u2122',
    u'\u0459',
    u'\u203A',
    u'\u045A',
    u'\u045C',
    u'\u045B',
    u'\u045F',
    // 0xA0
    u'\u00A0',
    u'\u040E',
    u'\u045E',
    u'\u0408',
    u'\u00A4',
    u'\u0490',
    u'\u00A6',
    u'\u00A7',
    u'\u0401',
    u'\u00A9',
    u'\u0404',
    u'\u00AB',
    u'\u00AC',
    u'\u00AD',
    u'\u00AE',
    u'\u0407',
    // 0xB0
    u'\u00B0',
    u'\u00B1',
    u'\u0406',
    u'\u0456',
    u'\u0491',
    u'\u00B5',
    u'\u00B6',
    u'\u00B7',
    u'\u0451',
    u'\u2116',
    u'\u0454',
    u'\u00BB',
    u'\u0458',
    u'\u0405',
    u'\u0455',
    u'\u0457',
    // 0xC0: А to Я
    u'\u0410',
    u'\u0411',
    u'\u0412',
    u'\u0413',
    u'\u0414',
    u'\u0415',
    u'\u0416',
    u'\u0417',
    u'\u0418',
    u'\u0419',
    u'\u041A',
    u'\u041B',
    u'\u041C',
    u'\u041D',
    u'\u041E',
    u'\u041F',
    u'\u0420',
    u'\u0421',
    u'\u0422',
    u'\u0423',
    u'\u0424',
    u'\u0425',
    u'\u0426',
    u'\u0427',
    u'\u0428',
    u'\u0429',
    u'\u042A',
    u'\u042B',
    u'\u042C',
    u'\u042D',
    u'\u042E',
    u'\u042F',
    // 0xE0: а to я
    u'\u0430',
    u'\u0431',
    u'\u0432',
    u'\u0433',
    u'\u0434',
    u'\u0435',
    u'\u0436',
    u'\u0437',
    u'\u0438',
    u'\u0439',
    u'\u043A',
    u'\u043B',
    u'\u043C',
    u'\u043D',
    u'\u043E',
    u'\u043F',
    u'\u0440',
    u'\u0441',
    u'\u0442',
    u'\u0443',
    u'\u0444',
    u'\u0445',
    u'\u0446',
    u'\u0447',
    u'\u0448',
    u'\u0449',
    u'\u044A',
    u'\u044B',
    u'\u044C',
    u'\u044D',
    u'\u044E',
    u'\u044F',
};

struct ByteOfCharacter {
  char16_t character;
  std::uint8_t byte;
};

// The upper half in the order of the characters, for a binary search.
constexpr std::array<ByteOfCharacter, 128> kByCharacter = [] {
  std::array<ByteOfCharacter, 128> pairs{};
  for (std::size_t i = 0; i < 128; ++i) {
    pairs[i] = {kHigh[i], static_cast<std::uint8_t>(0x80 + i)};
  }
  std::sort(pairs.begin(), pairs.end(),
            [](const ByteOfCharacter& a, const ByteOfCharacter& b) { return a.character < b.character; });
  return pairs;
}();

// Each character of the upper half once, and none of them ASCII: then every
// byte has a character of its own and the reverse lookup is exact.
static_assert([] {
  for (std::size_t i = 0; i < kByCharacter.size(); ++i) {
    if (kByCharacter[i].character < 0x80) return false;
    if (i > 0 && kByCharacter[i - 1].character == kByCharacter[i].character) return false;
  }
  return true;
}());

// The UTF-8 form of a character of the basic plane: one to three bytes.
struct Utf8Form {
  char bytes[3];
  std::uint8_t length;
};

constexpr Utf8Form EncodeUtf8(char32_t c) {
  if (c < 0x80) return {{static_cast<char>(c), 0, 0}, 1};
  if (c < 0x800) {
    return {{static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F)), 0}, 2};
  }
  return {{static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
           static_cast<char>(0x80 | (c & 0x3F))},
          3};
}

// The UTF-8 form of every byte, so that converting a byte takes no branch.
constexpr std::array<Utf8Form, 256> kUtf8Of = [] {
  std::array<Utf8Form, 256> forms{};
  for (std::size_t i = 0; i < 128; ++i) forms[i] = EncodeUtf8(static_cast<char32_t>(i));
  for (std::size_t i = 0; i < 128; ++i) forms[128 + i] = EncodeUtf8(kHigh[i]);
  return forms;
}();

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the character at text[at]. Returns its length, or 0 when the bytes
// there are not UTF-8. Follows the well-formed sequences of Unicode: the
// second byte's range depends on the first, which excludes overlong forms,
// surrogates and code points past U+10FFFF.
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& character) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    character = lead;
    return 1;
  }
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong below U+0800
    if (lead == 0xED) high = 0x9F;  // the surrogates U+D800 to U+DFFF
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong below U+10000
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(byte(i))) return 0;
    value = value << 6 | (byte(i) & 0x3F);
  }
  character = value;
  return length;
}

// Characters that a terminal acts on instead of showing: C0, DEL and C1.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

char16_t Windows1251Character(std::uint8_t byte) {
  return byte < 0x80 ? static_cast<char16_t>(byte) : kHigh[byte - 0x80];
}

std::optional<std::uint8_t> Windows1251Byte(char32_t character) {
  if (character == 0) return std::nullopt;
  if (character < 0x80) return static_cast<std::uint8_t>(character);
  const auto found =
      std::lower_bound(kByCharacter.begin(), kByCharacter.end(), character,
                       [](const ByteOfCharacter& pair, char32_t c) { return pair.character < c; });
  if (found == kByCharacter.end() || found->character != character) return std::nullopt;
  return found->byte;
}

char* Windows1251ToUtf8(std::string_view bytes, char* out) {
  // One store per byte; a three-byte store stays in the room, since out never
  // runs ahead of three bytes per byte read.
  for (const char c : bytes) {
    const Utf8Form& form = kUtf8Of[static_cast<unsigned char>(c)];
    out[0] = form.bytes[0];
    out[1] = form.bytes[1];
    out[2] = form.bytes[2];
    out += form.length;
  }
  return out;
}

void AppendWindows1251AsUtf8(std::string_view bytes, std::string& utf8) {
  // Room for the longest form of every byte; the unused room is cut off.
  const std::size_t start = utf8.size();
  utf8.resize(start + 3 * bytes.size());
  char* const end = Windows1251ToUtf8(bytes, utf8.data() + start);
  utf8.resize(static_cast<std::size_t>(end - utf8.data()));
}

bool Utf8ToWindows1251(std::string_view utf8, std::string& bytes, Windows1251Refusal& refusal) {
  refusal = {};
  bytes.clear();
  bytes.reserve(utf8.size());  // never more bytes than UTF-8 has
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t character = 0;
    std::size_t length = DecodeUtf8(utf8, at, character);
    if (length == 0) {
      refusal = {true, at, 1, 0};
      bytes.clear();
      return false;
    }
    // A decomposed letter of the code page is taken whole, its mark with it.
    if (at + length < utf8.size()) {
      char32_t mark = 0;
      if (const std::size_t markLength = DecodeUtf8(utf8, at + length, mark); markLength > 0) {
        if (const char32_t composed = Windows1251Composed(character, mark); composed != 0) {
          character = composed;
          length += markLength;
        }
      }
    }
    const std::optional<std::uint8_t> byte = Windows1251Byte(character);
    if (!byte) {
      refusal = {false, at, length, character};
      bytes.clear();
      return false;
    }
    bytes.push_back(static_cast<char>(*byte));
    at += length;
  }
  return true;
}

std::string Windows1251LacksMessage(char32_t character, std::string_view shown) {
  char codePoint[16];
  std::snprintf(codePoint, sizeof codePoint, "U+%04X", static_cast<unsigned>(character));
  std::string message = "the character ";
  if (!shown.empty() && !IsControl(character)) {
    message += '"';
    message += shown;
    message += "\" (";
    message += codePoint;
    message += ')';
  } else {
    message += codePoint;
  }
  return message + " has no Windows-1251 form";
}
