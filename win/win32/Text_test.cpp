// The layer's conversions: directory bytes round-trip through the screen's
// UTF-16 whatever the system's code page, program texts are UTF-8.
#include "win/win32/Text.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/Windows1251Cases.h"

namespace {

TEST(Win32Text, EveryByteOfTheCodePageComesBack) {
  std::string bytes;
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
  for (const wchar_t c : {L'\x03B1', L'\x4E2D', L'\xD83D', L'\xDE00', L'\0'}) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_FALSE(Cp1251CanEncode(c));
  }
  EXPECT_EQ(Cp1251FromWide(std::wstring(L"a\x03B1"
                                        L"b")),
            "a?b");
}

// The code page's own cases, through the layer: what converts shows as its
// characters and comes back as its bytes; a refused character cannot be
// typed.
TEST(Win32Text, FollowsTheCodePagesCases) {
  for (const Windows1251Case& c : kWindows1251Cases) {
    SCOPED_TRACE(c.name);
    if (c.malformed) continue;  // no UTF-16 text is malformed UTF-8
    const std::wstring shown = WideFromUtf8(std::string(c.utf8).c_str());
    if (c.converts) {
      EXPECT_EQ(WideFromCp1251(std::string(c.bytes).c_str()), shown);
      EXPECT_EQ(Cp1251FromWide(shown), c.bytes);
      for (const wchar_t unit : shown) EXPECT_TRUE(Cp1251CanEncode(unit)) << static_cast<int>(unit);
    } else if (c.character < 0x10000) {
      EXPECT_FALSE(Cp1251CanEncode(static_cast<wchar_t>(c.character)));
    } else {
      // Beyond the basic plane: neither half of the pair is a character.
      for (const wchar_t unit : shown) EXPECT_FALSE(Cp1251CanEncode(unit));
    }
  }
}

// The system's own table of the code page gives the same characters, but
// for the unassigned 0x98, which the layer shows as U+0098 wherever it runs.
TEST(Win32Text, AgreesWithTheSystemsTableButForTheUnassignedByte) {
  for (int byte = 1; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const char bytes[2] = {static_cast<char>(byte), 0};
    wchar_t system = 0;
    const bool known = ::MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, bytes, 1, &system, 1) == 1;
    if (byte == 0x98) {
      EXPECT_EQ(WideFromCp1251(bytes), std::wstring(1, L'\x0098'));
    } else {
      ASSERT_TRUE(known);
      EXPECT_EQ(WideFromCp1251(bytes), std::wstring(1, system));
    }
  }
}

TEST(Win32Text, ProgramTextsAreUtf8) {
  EXPECT_EQ(WideFromUtf8("Зоргуль"), L"\x0417\x043E\x0440\x0433\x0443\x043B\x044C");
  EXPECT_EQ(Utf8FromWide(std::wstring(L"\x041E\x0448\x0438\x0431\x043A\x0430")), "Ошибка");
  EXPECT_EQ(WideFromUtf8(""), L"");
}

}  // namespace
