// The fold against the code page: each byte's character, put in small
// letters by Unicode's rule for the Latin and Cyrillic letters, is the
// character of its folded byte; and a table of the texts that a person types
// in one case and finds in another.
#include "core/Windows1251Fold.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Windows1251.h"

namespace {

// The small letter of a Latin or Cyrillic capital, by the layout of
// Unicode's blocks, and «ё» as «е»; any other character as it is.
char32_t SmallLetterOrE(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= U'\u0410' && c <= U'\u042F') return c + 0x20;             // А to Я
  if (c >= U'\u0400' && c <= U'\u040F') c += 0x50;                   // Ѐ to Џ: ѐ to џ
  if (c >= U'\u0460' && c <= U'\u04FF' && c % 2 == 0) return c + 1;  // pairs, capital first: Ґ ґ
  if (c == U'\u0451') return U'\u0435';                              // ё: е
  return c;
}

std::string Bytes(const char* utf8) {
  std::string bytes;
  Windows1251Refusal refusal;
  EXPECT_TRUE(Utf8ToWindows1251(utf8, bytes, refusal)) << utf8;
  return bytes;
}

TEST(Windows1251FoldTest, EveryByteFoldsToItsSmallLetterInTheCodePage) {
  int folded = 0;
  for (int value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    const auto byte = static_cast<std::uint8_t>(value);
    const char32_t small = SmallLetterOrE(Windows1251Character(byte));
    // A small letter that the code page lacks leaves its capital as it is.
    const std::uint8_t expected = Windows1251Byte(small).value_or(byte);
    EXPECT_EQ(kWindows1251Fold[byte], value == 0 ? 0 : expected);
    EXPECT_EQ(kWindows1251Fold[kWindows1251Fold[byte]], kWindows1251Fold[byte]);
    folded += kWindows1251Fold[byte] != byte;
  }
  // 26 Latin, 32 Russian and 14 other Cyrillic capitals, and Ё and ё.
  EXPECT_EQ(folded, 26 + 32 + 14 + 2);
}

TEST(Windows1251FoldTest, TextsThatDifferInCaseOrInYoFoldAlike) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"Иванова А.П.", "иванова а.п.", true},
      {"ИВАНОВА", "иванова", true},
      {"Фёдоров", "Федоров", true},
      {"ФЁДОРОВ", "федоров", true},
      {"Ёлкин", "елкин", true},
      {"Smith J.", "SMITH j.", true},
      {"Ґанна Їжак Ўладзь Ђорђе", "ґанна їжак ўладзь ђорђе", true},
      {"ул. Мира №7 «Ъ»", "УЛ. МИРА №7 «ъ»", true},
      {"Иванова", "Иваново", false},
      {"Ии", "Йй", false},  // й is a letter of its own
      {"Ее", "Ээ", false},
      {"Ь", "Ъ", false},
      {"A", "А", false},  // Latin A and Cyrillic А stay apart
      {"12-34", "12-34", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(FoldedWindows1251(Bytes(c.a)) == FoldedWindows1251(Bytes(c.b)), c.same);
  }
  EXPECT_EQ(FoldedWindows1251(Bytes("ЁЖИК Ёж")), Bytes("ежик еж"));
}

}  // namespace
