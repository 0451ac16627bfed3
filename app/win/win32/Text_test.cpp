// The layer's conversions: directory bytes round-trip through the screen's
// UTF-16 whatever the system's code page, program texts are UTF-8.
#include "Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs each conversion on known texts and compares the exact bytes or UTF-16 units. The directory
// tests go both ways and also cover characters without a byte. The last test covers UTF-8,
// including the empty string.
TEST(Win32Text, EveryByteOfTheCodePageComesBack) {
  std::string bytes;
  // Starts at 1 because WideFromCp1251 stops at the first NUL; 255 characters are therefore
  // expected.
  for (int byte = 1; byte < 256; ++byte) bytes += static_cast<char>(byte);
  const std::wstring shown = WideFromCp1251(bytes.c_str());
  ASSERT_EQ(shown.size(), 255u);
  EXPECT_EQ(Cp1251FromWide(shown), bytes);
  for (const wchar_t c : shown) EXPECT_TRUE(Cp1251CanEncode(c)) << static_cast<int>(c);
}

TEST(Win32Text, CyrillicLettersAreTheirCharacters) {
  struct Case {
    const char* bytes;
    const wchar_t* shown;
  };
  const Case cases[] = {
      {"\xC0\xDF\xE0\xFF", L"\x0410\x042F\x0430\x044F"},  // А Я а я
      {"\xA8\xB8", L"\x0401\x0451"},                      // Ё ё
      {"\xB9", L"\x2116"},                                // №
      {"abc 123", L"abc 123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(WideFromCp1251(c.bytes), c.shown);
    EXPECT_EQ(Cp1251FromWide(c.shown), c.bytes);
  }
}

TEST(Win32Text, CharactersOutsideTheCodePageAreRefused) {
  // D83D and DE00 are the two halves of a surrogate pair, each refused on its own.
  for (const wchar_t c : {L'\x03B1', L'\x4E2D', L'\xD83D', L'\xDE00', L'\0'}) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_FALSE(Cp1251CanEncode(c));
  }
  // The literal is split because b is a hex digit and would otherwise be read as part of the
  // escape.
  EXPECT_EQ(Cp1251FromWide(std::wstring(L"a\x03B1" L"b")), "a?b");
}

TEST(Win32Text, ProgramTextsAreUtf8) {
  EXPECT_EQ(WideFromUtf8("Зоргуль"), L"\x0417\x043E\x0440\x0433\x0443\x043B\x044C");
  EXPECT_EQ(Utf8FromWide(std::wstring(L"\x041E\x0448\x0438\x0431\x043A\x0430")), "Ошибка");
  EXPECT_EQ(WideFromUtf8(""), L"");
}

}  // namespace
