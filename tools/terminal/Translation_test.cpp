// The substitution of values into a translated text.
#include "tools/terminal/Translation.h"

#include <gtest/gtest.h>

namespace {

TEST(TranslationTest, SubstitutedPutsTheValuesInOrder) {
  struct Case {
    const char* text;
    std::initializer_list<std::string_view> values;
    const char* expected;
  };
  // With fewer values than markers, the markers left over stay as they are: one value for "more %s
  // than %s" gives "more one than %s". A value that itself holds %s is put in as plain text and
  // not searched again, and a percent sign without an s, as in "100% of", is kept.
  const Case cases[] = {
      {"no value", {}, "no value"},
      {"--sort wants %s, not '%s'", {"phone or name", "age"}, "--sort wants phone or name, not 'age'"},
      {"%s%s", {"a", "b"}, "ab"},
      {"«%s» — %s", {"x", "y"}, "«x» — y"},
      {"more %s than %s", {"one"}, "more one than %s"},
      {"a value holding %s", {"%s"}, "a value holding %s"},
      {"100% of %s", {"it"}, "100% of it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Substituted(c.text, c.values), c.expected);
  }
}

TEST(TranslationTest, ATextWithoutTranslationStaysEnglish) {
  // The tests run without the catalogue's language.
  const char* text = "a text that no catalogue has";
  EXPECT_EQ(Translated(text), text);
}

}  // namespace
