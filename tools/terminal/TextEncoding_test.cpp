#include "tools/terminal/TextEncoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "testing/Windows1251Cases.h"

namespace {

// "Иванова А.П." and "Ёлкин" in Windows-1251, written out byte by byte.
const std::string kIvanova = "\xC8\xE2\xE0\xED\xEE\xE2\xE0 \xC0.\xCF.";
const std::string kYolkin = "\xA8\xEB\xEA\xE8\xED";

std::string CodePointText(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

}  // namespace

TEST(TextEncodingTest, ProgramTextsBecomeWindows1251) {
  EXPECT_EQ(Utf8ToDirectoryText("Иванова А.П."), kIvanova);
  EXPECT_EQ(Utf8ToDirectoryText("Ёлкин"), kYolkin);
  EXPECT_EQ(Utf8ToDirectoryText(""), "");
  EXPECT_EQ(Utf8ToDirectoryText("7а"), "7\xE0");
}

// Typed in a UTF-8 terminal, the code page's cases convert as the code page
// itself converts them, and a refusal says what and where.
TEST(TextEncodingTest, Utf8TerminalTextsFollowTheCodePagesCases) {
  for (const Windows1251Case& c : kWindows1251Cases) {
    SCOPED_TRACE(c.name);
    std::string out = "stale";
    const std::optional<std::string> refusal = ToDirectoryText(c.utf8, "UTF-8", out);
    const std::string error = refusal.value_or("");
    ASSERT_EQ(!refusal, c.converts) << error;
    if (c.converts) {
      EXPECT_EQ(out, c.bytes);
      continue;
    }
    EXPECT_EQ(out, "");
    if (c.malformed) {
      EXPECT_NE(error.find("is not valid UTF-8 text"), std::string::npos) << error;
      EXPECT_NE(error.find("at position " + std::to_string(c.position + 1) + ")"), std::string::npos)
          << error;
    } else {
      EXPECT_NE(error.find(CodePointText(c.character)), std::string::npos) << error;
      EXPECT_NE(error.find("has no Windows-1251 form"), std::string::npos) << error;
    }
  }
}

TEST(TextEncodingTest, TerminalTextsConvertOrNameWhatFails) {
  struct Case {
    const char* name;
    std::string text;
    const char* codeset;
    bool converts;
    std::string bytes;            // when it converts
    std::vector<std::string> in;  // parts of the message otherwise
  };
  const Case cases[] = {
      {"a character shown as typed",
       "Ива中ов",
       "UTF-8",
       false,
       "",
       {"the character \"中\" (U+4E2D) has no Windows-1251 form"}},
      {"a character beyond the basic plane",
       "\xF0\x9F\x98\x80",
       "UTF-8",
       false,
       "",
       {"\"\xF0\x9F\x98\x80\"", "U+1F600"}},
      {"a byte that is not UTF-8",
       "ab\xFF",
       "UTF-8",
       false,
       "",
       {"is not valid UTF-8 text (byte 0xFF at position 3)", "LANG, LC_ALL"}},
      {"UTF-8 cut short", "\xD0", "UTF-8", false, "", {"not valid UTF-8", "0xD0", "position 1"}},
      {"UTF-8 spelled otherwise", "Ёлкин", "utf8", true, kYolkin, {}},
      {"Cyrillic from KOI8-R", "\xE9\xD7\xC1\xCE\xCF\xD7\xC1 \xE1.\xF0.", "KOI8-R", true, kIvanova, {}},
      // KOI8-R's 0x80 is a box-drawing line, which Windows-1251 lacks: shown
      // as it was typed, in the message's UTF-8.
      {"a KOI8-R sign that the code page lacks",
       "\xE9\x80",
       "KOI8-R",
       false,
       "",
       {"the character \"─\" (U+2500) has no Windows-1251 form"}},
      // A Windows-1251 terminal types the directory's own bytes, 0x98 too.
      {"a Windows-1251 terminal", kYolkin + "\x98\x88", "CP1251", true, kYolkin + "\x98\x88", {}},
      {"Windows-1251 spelled otherwise", "\xB9\x37", "windows-1251", true, "\xB9\x37", {}},
      {"Cyrillic in an ASCII locale",
       "Иван",
       "ANSI_X3.4-1968",
       false,
       "",
       {"not valid ANSI_X3.4-1968 text (byte 0xD0 at position 1)"}},
      {"an unknown encoding", "abc", "NO-SUCH-SET", false, "", {"NO-SUCH-SET", "not known"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = "stale";
    const std::optional<std::string> refusal = ToDirectoryText(c.text, c.codeset, out);
    const std::string error = refusal.value_or("");
    EXPECT_EQ(!refusal, c.converts) << error;
    if (c.converts) {
      EXPECT_EQ(out, c.bytes);
    } else {
      EXPECT_EQ(out, "");
      for (const std::string& part : c.in) EXPECT_NE(error.find(part), std::string::npos) << error;
    }
  }
}

// The tools' own texts go out in the encoding they are read in: every
// character in its form there, a stand-in for a typographic mark that the
// set lacks, "?" for any other; and names come into a message as UTF-8, a
// byte that is no text shown by its value.
TEST(TextEncodingTest, ProgramTextsGoOutInTheirReadersEncodingAndNamesComeIn) {
  struct Case {
    const char* name;
    const char* codeset;
    std::string utf8;
    std::string bytes;  // Utf8ToCodeset of utf8
  };
  const Case out[] = {
      {"UTF-8 as it is", "UTF-8", "«Ёлкин» №5 中", "«Ёлкин» №5 中"},
      {"Windows-1251 has the marks", "CP1251", "«Ёлкин» — №5",
       "\xAB\xA8\xEB\xEA\xE8\xED\xBB \x97 \xB9"
       "5"},
      {"Windows-1251 lacks a character", "CP1251", "a中b", "a?b"},
      {"KOI8-R lacks the marks", "KOI8-R", "«Ж» — №5…", "\"\xF6\" - No5..."},
      {"KOI8-R lacks a character", "KOI8-R", "Ж中Ж", "\xF6?\xF6"},
      {"a byte that is no UTF-8", "KOI8-R",
       "a\xFF"
       "b",
       "a?b"},
      {"ASCII", "ANSI_X3.4-1968", "«Иван»", "\"????\""},
      {"a set that the system does not know", "NO-SUCH-SET", "Ж", "Ж"},
  };
  for (const Case& c : out) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToCodeset(c.utf8, c.codeset), c.bytes);
  }
  const Case in[] = {
      {"UTF-8 as it is, a byte that is no UTF-8 too", "UTF-8", "Ж\xFF", "Ж\xFF"},
      {"Windows-1251, 0x98 as U+0098", "CP1251", "Ёж\xC2\x98", "\xA8\xE6\x98"},
      {"KOI8-R", "KOI8-R", "Ёж", "\xB3\xD6"},
      {"a byte that is no text", "ANSI_X3.4-1968", "a\\xD0b",
       "a\xD0"
       "b"},
      {"a set that the system does not know", "NO-SUCH-SET", "a\xD0", "a\xD0"},
  };
  for (const Case& c : in) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CodesetToUtf8(c.bytes, c.codeset), c.utf8);
  }
}

TEST(TextEncodingTest, ConvertStopsAtTheFirstFailure) {
  TextConverter converter("UTF-8", "KOI8-R");
  ASSERT_TRUE(converter.Ok());
  std::string out;
  std::size_t failed_at = 99;
  EXPECT_FALSE(converter.Convert("ab中c", out, failed_at));
  EXPECT_EQ(failed_at, 2u);
  EXPECT_EQ(out, "ab");
  // The converter is whole again for the next text.
  out.clear();
  EXPECT_TRUE(converter.Convert("Ж", out, failed_at));
  EXPECT_EQ(out, "\xF6");
}

TEST(TextEncodingTest, AnUnknownSetConvertsNothing) {
  TextConverter converter("NO-SUCH-SET", "UTF-8");
  EXPECT_FALSE(converter.Ok());
  std::string out;
  std::size_t failed_at = 0;
  EXPECT_FALSE(converter.Convert("abc", out, failed_at));
  EXPECT_EQ(out, "");
}

// Each byte's form is its character in the set, or "?" where the set lacks
// it; a stateful set gives each character from its initial state back to it.
TEST(TextEncodingTest, EachByteHasItsFormInATerminalsSet) {
  struct Case {
    const char* codeset;
    std::vector<std::pair<std::uint8_t, std::string>> forms;
  };
  const Case cases[] = {
      {"KOI8-R",
       {{'A', "A"},
        {0x00, std::string(1, '\0')},
        {0x0D, "\r"},
        {0xA8, "\xB3"} /* Ё */,
        {0xDF, "\xF1"} /* Я */,
        {0xB9, "?"} /* № */,
        {0xAB, "?"} /* « */,
        {0x98, "?"},
        {0x88, "?"} /* € */,
        {0xA9, "\xBF"} /* © */}},
      {"ISO-8859-5", {{0xB9, "\xF0"} /* № */, {0x98, "\x98"} /* U+0098 */, {0x97, "?"} /* — */}},
      {"ANSI_X3.4-1968", {{'z', "z"}, {0xC0, "?"}, {0x7F, "\x7F"}}},
#ifndef _WIN32
      // A stateful set, which the converter of Windows does not name.
      {"ISO-2022-JP", {{'a', "a"}, {0xC0, "\x1B$B'!\x1B(B"} /* А */, {0x88, "?"}}},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeset);
    std::array<std::string, 256> forms;
    ASSERT_TRUE(CodesetFormsOfWindows1251(c.codeset, forms));
    for (const auto& [byte, form] : c.forms) {
      SCOPED_TRACE(static_cast<int>(byte));
      EXPECT_EQ(forms[byte], form);
    }
  }
  std::array<std::string, 256> none;
  EXPECT_FALSE(CodesetFormsOfWindows1251("NO-SUCH-SET", none));
}

TEST(TextEncodingTest, TheCodePagesOwnEncodingsAreKnownByTheirSpellings) {
  const std::pair<const char*, CodesetKind> cases[] = {
      {"UTF-8", CodesetKind::kUtf8},
      {"utf8", CodesetKind::kUtf8},
      {"Utf_8", CodesetKind::kUtf8},
      {"CP1251", CodesetKind::kWindows1251},
      {"windows-1251", CodesetKind::kWindows1251},
      {"WINDOWS_1251", CodesetKind::kWindows1251},
      {"KOI8-R", CodesetKind::kOther},
      {"ANSI_X3.4-1968", CodesetKind::kOther},
      {"UTF-16", CodesetKind::kOther},
      {"", CodesetKind::kOther},
  };
  for (const auto& [name, kind] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(KindOfCodeset(name), kind);
  }
}
