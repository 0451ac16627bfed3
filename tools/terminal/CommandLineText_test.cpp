#include "tools/terminal/CommandLineText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The rule itself is the core's PrintableText; the tools' form takes the whole
// view, NUL bytes too.
TEST(CommandLineTextTest, PrintableBytesEscapesAllButPrintableAscii) {
  // The length 7 counts N, 1B, [, 2, J, 00 and C8; without it the string would end before the NUL
  // and the last two escapes would go untested.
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
  // In the cluster case argument is the program's path, which must not show up in the result. The
  // two D0 cases give the same byte as a negative and as a positive int, and both must come out as
  // \xD0.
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

TEST(CommandLineTextTest, WrappedItemsBreaksBeforeAnItemThatWouldPassTheWidth) {
  // 40 + 1 + 37 is 78, exactly kUsageWidth, so one more letter in b must wrap.
  const std::string a(40, 'a');
  const std::string b(37, 'b');
  std::string cyrillic;
  for (int i = 0; i < 37; ++i) cyrillic += "ж";
  struct Case {
    const char* name;
    std::vector<std::string> items;
    std::size_t indent;
    std::string text;
  };
  // With indent 4, "x" ends at column 5 and a at 46; b would end at 84, so it moves to a new line
  // of four spaces. The 90 letters start their own line and run to column 92, which sends "y" to
  // the next.
  const Case cases[] = {
      {"nothing", {}, 0, ""},
      {"exactly the width", {a, b}, 0, a + " " + b},
      {"one past the width", {a, b + "b"}, 0, a + "\n" + b + "b"},
      {"the indent counts on every line", {"x", a, b}, 4, "x " + a + "\n    " + b},
      {"an item longer than a line stands alone",
       {"x", std::string(90, 'c'), "y"},
       2,
       "x\n  " + std::string(90, 'c') + "\n  y"},
      // 37 letters of two bytes each fill the line as 37 characters.
      {"UTF-8 counts by character", {a, cyrillic}, 0, a + " " + cyrillic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WrappedItems(c.items, c.indent), c.text);
  }
}

TEST(CommandLineTextTest, WordsSplitsAtSpaces) {
  EXPECT_EQ(Words("a bc  d "), (std::vector<std::string>{"a", "bc", "d"}));
  EXPECT_EQ(Words(""), std::vector<std::string>{});
  EXPECT_EQ(Words(" (phone, name)"), (std::vector<std::string>{"(phone,", "name)"}));
}
