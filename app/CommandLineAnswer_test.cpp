/*
 * Runs a table of argument lists through CommandLineAnswer and checks whether an answer comes, how
 * it begins and that it ends with a line feed.
 */
#include "app/CommandLineAnswer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Version.h"

TEST(CommandLineAnswerTest, VersionAndHelpAreAnsweredAndAnythingElseOpensTheWindow) {
  // Only the first lines are expected, so the licence lines that follow can be reworded without
  // touching this test.
  const std::string version =
      "zorgul (Зоргуль) " ZORGUL_VERSION "\nCopyright (C) 2026 The Зоргуль developers\n";
  const std::string usage = "Usage: zorgul\n       zorgul --help | --version\n";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string start;  // how the answer starts; empty for none
  };
  const Case cases[] = {
      {"none", {}, ""},
      {"--version", {"--version"}, version},
      {"-V", {"-V"}, version},
      {"--help", {"--help"}, usage},
      {"-h", {"-h"}, usage},
      {"the first of them", {"--help", "--version"}, usage},
      {"after a word of the window system's", {"-style", "fusion", "--version"}, version},
      {"after the end of the options", {"--", "--version"}, ""},
      {"a word of the window system's alone", {"-style", "fusion"}, ""},
      {"an abbreviation is not the option", {"--vers"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> answer = CommandLineAnswer(c.arguments);
    // An empty start stands for no answer, so a case that expects an answer must give a start that
    // is not empty.
    EXPECT_EQ(answer.has_value(), !c.start.empty());
    if (answer) {
      // rfind from position 0 can match only there, which makes this a prefix test.
      EXPECT_EQ(answer->rfind(c.start, 0), 0u) << *answer;
      EXPECT_EQ(answer->back(), '\n');
    }
  }
}
