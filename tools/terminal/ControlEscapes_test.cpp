/*
 * Feeds strings with control bytes to the two escaping functions and compares the results byte for
 * byte. EscapedDirectoryControls has one fixed code page, while EscapedControls gets a codeset
 * with each case, because the same byte, such as 9B, is a control in one set and a letter in
 * another. The second test depends on the iconv of the system it runs on.
 */
#include "tools/terminal/ControlEscapes.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/terminal/TextEncoding.h"

namespace {

// The cells of the directory: each control of the code page escaped, every
// letter and sign as it is.
TEST(ControlEscapesTest, DirectoryBytesShowTheirControlsEscaped) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;
  };
  // The last case holds UTF-8 bytes, which the function takes one by one as Windows-1251. They
  // pass unchanged because none is 0x98; a letter such as "И" (D0 98) would have its second byte
  // escaped.
  const Case cases[] = {
      {"a title and a clear screen", "\x1B]0;pwned\x07\x1B[2J", "\\e]0;pwned\\x07\\e[2J"},
      {"line ends and a tab", "a\r\nb\tc", "a\\x0D\\x0Ab\\x09c"},
      {"DEL", "x\x7Fy", "x\\x7Fy"},
      {"0x98, which stands for U+0098", "\x98", "\\x98"},
      {"the code page's letters, 0x80 to 0x9F among them", "\xC8\xE2\xE0\xED\xEE\xE2 \x80\x9B\x84\x93",
       "\xC8\xE2\xE0\xED\xEE\xE2 \x80\x9B\x84\x93"},
      {"printable ASCII and a backslash", "Ленина \\ 1", "Ленина \\ 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EscapedDirectoryControls(c.bytes), c.shown);
  }
}

// Names in the terminal's encoding: C0 and DEL everywhere, C1 as the set has
// it.
TEST(ControlEscapesTest, NamesShowTheControlsOfTheTerminalsEncodingEscaped) {
  struct Case {
    const char* name;
    const char* codeset;
    std::string text;
    std::string shown;
  };
  // Some literals are split after \x9B because a hexadecimal escape takes in every hex digit that
  // follows, the 2 included. In the UTF-8 letters, "И" is D0 98 and stays since 98 does not follow
  // C2, and C2 A0 stays since A0 is above 9F.
  const Case cases[] = {
      {"C0 in UTF-8", "UTF-8", "dir\x1B[2J\x07", "dir\\e[2J\\x07"},
      {"C1 in UTF-8 (U+009B, CSI)", "UTF-8",
       "a\xC2\x9B"
       "2Jb",
       "a\\xC2\\x9B2Jb"},
      {"letters of UTF-8", "UTF-8", "Иванов №1 \xC2\xA0", "Иванов №1 \xC2\xA0"},
      {"C1 in ISO 8859-5", "ISO-8859-5",
       "a\x9B"
       "2J\xB8",
       "a\\x9B2J\xB8"},
      {"0x80 to 0x9F are letters in KOI8-R", "KOI8-R", "\x9B\x80\xE9", "\x9B\x80\xE9"},
      {"0x80 to 0x9F are letters in Windows-1251, 0x98 aside", "CP1251", "\x9B\x84\x98\x1B",
       "\x9B\x84\\x98\\e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With a set that iconv lacks, C1BytesOf marks no byte as a control, and the KOI8-R case would
    // pass without testing anything. The loop goes on, so the other sets are still checked.
    if (!TextConverter(c.codeset, "UTF-8").Ok()) {
      ADD_FAILURE() << "iconv does not know " << c.codeset;
      continue;
    }
    EXPECT_EQ(EscapedControls(c.text, c.codeset), c.shown);
  }
}

}  // namespace
