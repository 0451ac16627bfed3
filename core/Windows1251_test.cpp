// The code page against its table of cases; that the table is the one the
// toolkit's converter knows is checked by the window layer's tests.
#include "core/Windows1251.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "testing/Windows1251Cases.h"

namespace {

TEST(Windows1251Test, EveryByteHasOneCharacterThatGivesItBack) {
  std::set<char16_t> seen;
  std::string all;
  for (int value = 0x00; value <= 0xFF; ++value) {
    SCOPED_TRACE(value);
    const auto byte = static_cast<std::uint8_t>(value);
    const char16_t character = Windows1251Character(byte);
    EXPECT_TRUE(seen.insert(character).second);
    if (byte < 0x80) {
      EXPECT_EQ(character, byte);
    }
    if (byte == 0) {
      EXPECT_EQ(Windows1251Byte(character), std::nullopt);  // NUL never stands in a text
    } else {
      EXPECT_EQ(Windows1251Byte(character), byte);
      all.push_back(static_cast<char>(byte));
    }
  }

  // Through UTF-8 and back, in one long block (where the room for the
  // longest forms matters) appended behind text already there.
  std::string block;
  for (int i = 0; i < 1000; ++i) block += all;
  block += std::string(5000, '\xB9');  // № takes three bytes in UTF-8
  std::string utf8 = "kept";
  AppendWindows1251AsUtf8(block, utf8);
  ASSERT_EQ(utf8.compare(0, 4, "kept"), 0);
  std::string back = "stale";
  Windows1251Refusal refusal;
  EXPECT_TRUE(Utf8ToWindows1251(std::string_view(utf8).substr(4), back, refusal));
  EXPECT_TRUE(back == block);
  EXPECT_EQ(utf8.compare(utf8.size() - 3, 3, "№"), 0);
}

TEST(Windows1251Test, TheCasesConvertBothWaysOrSayWhatIsRefused) {
  for (const Windows1251Case& c : kWindows1251Cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = "stale";
    Windows1251Refusal refusal;
    refusal.position = 99;
    ASSERT_EQ(Utf8ToWindows1251(c.utf8, bytes, refusal), c.converts);
    if (c.converts) {
      EXPECT_EQ(bytes, c.bytes);
      std::string utf8;
      AppendWindows1251AsUtf8(bytes, utf8);
      EXPECT_EQ(utf8, c.utf8);
      continue;
    }
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(refusal.malformed, c.malformed);
    EXPECT_EQ(refusal.position, c.position);
    EXPECT_EQ(refusal.character, c.character);
    if (c.malformed) {
      EXPECT_EQ(refusal.length, 1u);
    } else {
      // The refused character is the whole of its bytes in the text.
      std::string alone;
      Windows1251Refusal again;
      ASSERT_FALSE(Utf8ToWindows1251(c.utf8.substr(c.position, refusal.length), alone, again));
      EXPECT_FALSE(again.malformed);
      EXPECT_EQ(again.character, c.character);
      EXPECT_EQ(Windows1251Byte(c.character), std::nullopt);
    }
  }
}

TEST(Windows1251Test, ARefusedCharacterIsNamed) {
  struct Case {
    char32_t character;
    const char* shown;
    const char* message;
  } const cases[] = {
      {U'\u4E2D', "中", "the character \"中\" (U+4E2D) has no Windows-1251 form"},
      {U'\u2124', "ℤ", "the character \"ℤ\" (U+2124) has no Windows-1251 form"},
      {U'\U0001F600', "\xF0\x9F\x98\x80",
       "the character \"\xF0\x9F\x98\x80\" (U+1F600) has no Windows-1251 form"},
      // A control is named by its code point only: a terminal would act on it.
      {U'\u0085', "\xC2\x85", "the character U+0085 has no Windows-1251 form"},
      {U'\u009B', "\xC2\x9B", "the character U+009B has no Windows-1251 form"},
      {0, "", "the character U+0000 has no Windows-1251 form"},
      // Nothing to show: the code point alone.
      {U'\u00FC', "", "the character U+00FC has no Windows-1251 form"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(Windows1251LacksMessage(c.character, c.shown), c.message);
  }
}

// A letter of the code page typed as its base and a combining mark converts
// as the precomposed letter, as after Unicode's composition (NFC): each of the
// twelve letters that have a canonical decomposition, in a word, and a mark
// that composes with nothing before it is still refused, by its own position.
TEST(Windows1251Test, ADecomposedLetterConvertsAsTheComposedOne) {
  struct Case {
    const char* name;
    std::string utf8;
    bool converts;
    std::string bytes;         // when it converts
    std::size_t position = 0;  // of the refused character otherwise
    char32_t character = 0;
  };
  const Case cases[] = {
      {"Й", "\u0418\u0306", true, "\xC9"},
      {"й", "\u0438\u0306", true, "\xE9"},
      {"Ё", "\u0415\u0308", true, "\xA8"},
      {"ё", "\u0435\u0308", true, "\xB8"},
      {"Ў", "\u0423\u0306", true, "\xA1"},
      {"ў", "\u0443\u0306", true, "\xA2"},
      {"Ї", "\u0406\u0308", true, "\xAF"},
      {"ї", "\u0456\u0308", true, "\xBF"},
      {"Ѓ", "\u0413\u0301", true, "\x81"},
      {"ѓ", "\u0433\u0301", true, "\x83"},
      {"Ќ", "\u041A\u0301", true, "\x8D"},
      {"ќ", "\u043A\u0301", true, "\x9D"},
      {"in a word", "\u0421\u0435\u0308\u043C\u0438\u0306 A.", true, "\xD1\xB8\xEC\xE9 A."},
      {"already composed", "\u0419", true, "\xC9"},
      {"a mark after a letter it does not compose with", "\u0430\u0306", false, "", 2, 0x0306},
      {"a mark alone", "\u0306", false, "", 0, 0x0306},
      {"a mark after a mark", "\u0418\u0306\u0306", false, "", 4, 0x0306},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes;
    Windows1251Refusal refusal;
    ASSERT_EQ(Utf8ToWindows1251(c.utf8, bytes, refusal), c.converts);
    if (c.converts) {
      EXPECT_EQ(bytes, c.bytes);
    } else {
      EXPECT_FALSE(refusal.malformed);
      EXPECT_EQ(refusal.position, c.position);
      EXPECT_EQ(refusal.character, c.character);
    }
  }
}

}  // namespace
