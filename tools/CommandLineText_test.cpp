/*
 * Compares whole results of the byte escaping and of the choice between a short option's character
 * and the argument as typed.
 */
#include "CommandLineText.h"

#include <gtest/gtest.h>

#include <string>

// The rule itself is the core's PrintableText; the tools' form takes the whole
// view, NUL bytes too.
TEST(CommandLineTextTest, PrintableBytesEscapesAllButPrintableAscii) {
  // The length 7 keeps the embedded NUL and the byte after it, which a plain literal would lose.
  EXPECT_EQ(PrintableBytes(std::string("N\x1B[2J\0\xC8", 7)), "N\\x1B[2J\\x00\\xC8");
  EXPECT_EQ(PrintableBytes(""), "");
}

TEST(CommandLineTextTest, RefusedOptionNamesTheShortCharacterOrTheLongArgument) {
  struct Case {
    const char* name;
    int optopt;
    const char* argument;
    std::string shown;
  };
  // As a signed char 0xD0 is -48; the cast back to char makes both forms the same byte.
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
