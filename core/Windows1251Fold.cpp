// The fold table, written as the code page's pairs of capital and small
// letter; the rest of the table is the identity.
#include "core/Windows1251Fold.h"

namespace {

struct FoldPair {
  std::uint8_t from;
  std::uint8_t to;
};

// The letters of the upper half outside the run of А to я: the other
// Cyrillic alphabets' capitals and their small letters (Ђ ђ, Ѓ ѓ, ...), and
// «Ё» and «ё», which fold to «е» so that «Фёдоров» and «Федоров» meet.
constexpr FoldPair kUpperHalfPairs[] = {
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E},
    {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4}, {0xAA, 0xBA}, {0xAF, 0xBF},
    {0xB2, 0xB3}, {0xBD, 0xBE}, {0xA8, 0xE5}, {0xB8, 0xE5},
};

}  // namespace

// Constant-initialised: ready before any code runs.
constexpr std::array<std::uint8_t, 256> kWindows1251Fold = [] {
  std::array<std::uint8_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte) table[byte] = static_cast<std::uint8_t>(byte);
  for (int byte = 'A'; byte <= 'Z'; ++byte) table[byte] = static_cast<std::uint8_t>(byte + 0x20);
  for (int byte = 0xC0; byte <= 0xDF; ++byte) table[byte] = static_cast<std::uint8_t>(byte + 0x20);
  for (const FoldPair& pair : kUpperHalfPairs) table[pair.from] = pair.to;
  return table;
}();

std::string FoldedWindows1251(const std::string& bytes) {
  std::string folded = bytes;
  for (char& c : folded) c = static_cast<char>(kWindows1251Fold[static_cast<std::uint8_t>(c)]);
  return folded;
}
