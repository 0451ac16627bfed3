/*
 * Runs a table of byte strings through PrintableText and compares the escaped text, then takes a
 * short TString through the other overload.
 */
#include "core/PrintableText.h"

#include <gtest/gtest.h>

#include <string>

TEST(PrintableTextTest, EscapesAllButPrintableAscii) {
  struct Case {
    const char* name;
    // A std::string rather than a pointer, so that the last case can start with a NUL and still
    // pass all six bytes.
    std::string bytes;
    const char* shown;
  };
  const Case cases[] = {
      {"plain ASCII", "NAME_1 a~", "NAME_1 a~"},
      {"empty", "", ""},
      {"an escape sequence", "N\x1B[2J", "N\\x1B[2J"},
      {"a Windows-1251 letter", "\xC8MA", "\\xC8MA"},
      {"NUL, DEL and the ends of the range", std::string("\0\x7F\x1F\x20\x7E\xFF", 6),
       "\\x00\\x7F\\x1F ~\\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(PrintableText(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())).Data(),
                 c.shown);
  }
  // A TString ends at its first NUL.
  EXPECT_STREQ(PrintableText(TString("\x01"
                                     "A"))
                   .Data(),
               "\\x01A");
}
