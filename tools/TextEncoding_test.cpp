/*
 * Compares conversions to and from Windows-1251 with bytes written out by hand, so that the
 * expected values do not come from the code under test. The whole-text functions are checked
 * first, the second of them through a table of encodings and refusals. Then TextConverter is
 * driven directly: where it stops, that it can be used again after a failure, and how
 * ConvertReplacing treats bytes without a character. Both of its conversions append, so the tests
 * clear or prefill the output on purpose.
 */
#include "TextEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "Иванова А.П." and "Ёлкин" in Windows-1251, written out byte by byte.
const std::string kIvanova = "\xC8\xE2\xE0\xED\xEE\xE2\xE0 \xC0.\xCF.";
// Ё is 0xA8, outside the run 0xC0 to 0xFF that holds А to я, so a conversion by a fixed offset
// would get this name wrong.
const std::string kYolkin = "\xA8\xEB\xEA\xE8\xED";

}  // namespace

TEST(TextEncodingTest, ProgramTextsBecomeWindows1251) {
  EXPECT_EQ(Utf8ToDirectoryText("Иванова А.П."), kIvanova);
  EXPECT_EQ(Utf8ToDirectoryText("Ёлкин"), kYolkin);
  EXPECT_EQ(Utf8ToDirectoryText(""), "");
  // The letter is the Cyrillic а, which becomes 0xE0; a Latin a would stay 0x61.
  EXPECT_EQ(Utf8ToDirectoryText("7а"), "7\xE0");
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
      {"ASCII", "12-34 ab", "UTF-8", true, "12-34 ab", {}},
      {"Cyrillic from UTF-8", "Иванова А.П.", "UTF-8", true, kIvanova, {}},
      {"the letter Ё", "Ёлкин", "UTF-8", true, kYolkin, {}},
      {"empty", "", "UTF-8", true, "", {}},
      {"Cyrillic from KOI8-R", "\xE9\xD7\xC1\xCE\xCF\xD7\xC1 \xE1.\xF0.", "KOI8-R", true, kIvanova, {}},
      {"a CJK character", "中", "UTF-8", false, "", {"\"中\"", "U+4E2D", "Windows-1251"}},
      {"a CJK character after letters", "Ива中ов", "UTF-8", false, "", {"\"中\"", "U+4E2D"}},
      {"a character beyond the basic plane", "\xF0\x9F\x98\x80", "UTF-8", false, "",
       {"\"\xF0\x9F\x98\x80\"", "U+1F600"}},
      {"a Latin letter with a mark", "Müller", "UTF-8", false, "", {"\"ü\"", "U+00FC"}},
      {"a byte that is not UTF-8", "ab\xFF", "UTF-8", false, "", {"not valid UTF-8", "0xFF", "position 3"}},
      {"UTF-8 cut short", "\xD0", "UTF-8", false, "", {"not valid UTF-8", "0xD0"}},
      {"Cyrillic in an ASCII locale", "Иван", "ANSI_X3.4-1968", false, "", {"not valid ANSI_X3.4-1968"}},
      {"an unknown encoding", "abc", "NO-SUCH-SET", false, "", {"NO-SUCH-SET", "not known"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both strings start filled, so the checks below also show that the call replaces what they
    // held: error must end empty on success, out on failure.
    std::string out = "stale";
    std::string error = "stale";
    EXPECT_EQ(ToDirectoryText(c.text, c.codeset, out, error), c.converts) << error;
    if (c.converts) {
      EXPECT_EQ(out, c.bytes);
      EXPECT_EQ(error, "");
    } else {
      EXPECT_EQ(out, "");
      for (const std::string& part : c.in) EXPECT_NE(error.find(part), std::string::npos) << error;
    }
  }
}

TEST(TextEncodingTest, ConvertStopsAtTheFirstFailure) {
  TextConverter converter("UTF-8", kDirectoryCodeset);
  ASSERT_TRUE(converter.Ok());
  std::string out;
  std::size_t failedAt = 99;
  EXPECT_FALSE(converter.Convert("ab中c", out, failedAt));
  // The two ASCII bytes fill offsets 0 and 1, so the three-byte character starts at 2; the offset
  // counts bytes of the input, not characters.
  EXPECT_EQ(failedAt, 2u);
  EXPECT_EQ(out, "ab");
  // The converter is whole again for the next text.
  out.clear();
  EXPECT_TRUE(converter.Convert("Ж", out, failedAt));
  EXPECT_EQ(out, "\xC6");
}

TEST(TextEncodingTest, EveryWindows1251ByteReachesUtf8AndBack) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  TextConverter toUtf8(kDirectoryCodeset, "UTF-8");
  std::string utf8;
  ASSERT_TRUE(toUtf8.ConvertReplacing(all, utf8, "\xEF\xBF\xBD"));

  // 0x98 has no character in Windows-1251: it alone becomes U+FFFD.
  std::string expected = all;
  // The bytes start at 1, not 0, so byte b lies at index b - 1.
  expected.erase(0x98 - 1, 1);
  TextConverter back("UTF-8", kDirectoryCodeset);
  std::string bytes;
  std::size_t failedAt = 0;
  const std::size_t mark = utf8.find("\xEF\xBF\xBD");
  ASSERT_NE(mark, std::string::npos);
  EXPECT_EQ(utf8.find("\xEF\xBF\xBD", mark + 1), std::string::npos);
  // U+FFFD has no form in Windows-1251 and would stop the way back, so its three bytes are cut out
  // first.
  EXPECT_TRUE(back.Convert(utf8.substr(0, mark) + utf8.substr(mark + 3), bytes, failedAt));
  EXPECT_EQ(bytes, expected);
  EXPECT_NE(utf8.find("АБВГДЕЖЗ"), std::string::npos);
}

TEST(TextEncodingTest, AnUnknownSetConvertsNothing) {
  TextConverter converter("NO-SUCH-SET", "UTF-8");
  EXPECT_FALSE(converter.Ok());
  std::string out;
  std::size_t failedAt = 0;
  EXPECT_FALSE(converter.Convert("abc", out, failedAt));
  EXPECT_FALSE(converter.ConvertReplacing("abc", out, "?"));
  EXPECT_EQ(out, "");
}

TEST(TextEncodingTest, ManyUndefinedBytesAreReplacedInOnePass) {
  // 0x98, the one byte without a character, in runs, alone, at both ends and
  // between letters; the model converts byte by byte.
  const std::string letter = "\xC6";  // Ж
  const std::string letterUtf8 = "Ж";
  struct Case {
    const char* name;
    std::string replacement;
  };
  const Case cases[] = {
      {"U+FFFD", "\xEF\xBF\xBD"},
      {"a replacement longer than four bytes per byte", "<undefined byte>"},
      {"an empty replacement", ""},
  };
  std::string block;
  std::string expectedPattern;  // letters as 'L', undefined bytes as 'U'
  for (int i = 0; i < 50000; ++i) {
    // Only every seventh byte is a letter: they fall at i = 3, 10, 17 and so on, with runs of six
    // undefined bytes between them.
    const bool undefined = i % 7 != 3;  // mostly undefined bytes
    block += undefined ? '\x98' : letter[0];
    expectedPattern += undefined ? 'U' : 'L';
  }
  block.insert(0, "\x98");
  expectedPattern.insert(0, "U");
  block += "ab\x98";
  expectedPattern += "abU";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string expected = "kept ";
    for (const char p : expectedPattern) {
      // Any other pattern character, here the a and b near the end, is ASCII and stands for itself
      // in both sets.
      expected += p == 'U' ? c.replacement : p == 'L' ? letterUtf8 : std::string(1, p);
    }
    TextConverter converter(kDirectoryCodeset, "UTF-8");
    ASSERT_TRUE(converter.Ok());
    // The prefix must survive, which shows that ConvertReplacing appends to its output.
    std::string out = "kept ";
    EXPECT_TRUE(converter.ConvertReplacing(block, out, c.replacement));
    EXPECT_EQ(out.size(), expected.size());
    // Compared as a bool, so that a failure does not print texts of this length.
    EXPECT_TRUE(out == expected);
    // The converter is whole for the next block.
    out.clear();
    EXPECT_TRUE(converter.ConvertReplacing("\x98\x98", out, c.replacement));
    EXPECT_EQ(out, c.replacement + c.replacement);
  }
}
