#include "CommandLineText.h"

#include <gtest/gtest.h>

#include <string>

TEST(CommandLineTextTest, PrintableBytesEscapesAllButPrintableAscii) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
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
    EXPECT_EQ(PrintableBytes(c.text), c.shown);
  }
}

TEST(CommandLineTextTest, RefusedOptionNamesTheShortCharacterOrTheLongArgument) {
  struct Case {
    const char* name;
    int optopt;
    const char* argument;
    std::string shown;
  };
  const Case cases[] = {
      {"a short option in a cluster", 'x', "/usr/bin/zorgul-find", "-x"},
      {"a short option missing its value", 'C', "-C", "-C"},
      {"a short option byte above 0x7F, as a signed char", static_cast<signed char>('\xD0'), "-\xD0\xB6",
       "-\\xD0"},
      {"a short option byte above 0x7F, unsigned", 0xD0, "-\xD0\xB6", "-\\xD0"},
      {"an unknown long option", 0, "--surname", "--surname"},
      {"a long option missing its value", kFirstLongOption + 1, "--name", "--name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RefusedOption(c.optopt, c.argument), c.shown);
  }
}
