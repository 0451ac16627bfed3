#include "core/Windows1251Composition.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The pairs of a letter and its mark become the code page's one letter in a
// UTF-16 text; a mark that composes with nothing before it, a letter without
// a mark and every other unit stay as they were.
TEST(Windows1251CompositionTest, ComposedTextTakesEachPairAsItsLetter) {
  struct Case {
    const char* name;
    std::u16string text;
    std::u16string composed;
  };
  const Case cases[] = {
      {"empty", u"", u""},
      {"И and a breve", u"\u0418\u0306", u"\u0419"},
      {"in words", u"\u0424\u0435\u0308\u0434\u043E\u0440 \u0438\u0306",
       u"\u0424\u0451\u0434\u043E\u0440 \u0439"},
      {"every kind of mark", u"\u0413\u0301\u0443\u0306\u0456\u0308", u"\u0403\u045E\u0457"},
      {"already composed", u"\u0419\u0401", u"\u0419\u0401"},
      {"a mark after a letter it does not compose with", u"\u0430\u0306", u"\u0430\u0306"},
      {"a mark alone, and at the start", u"\u0306\u0418", u"\u0306\u0418"},
      {"a mark after a composed pair", u"\u0418\u0306\u0306", u"\u0419\u0306"},
      {"a letter at the end", u"\u0418", u"\u0418"},
      {"a character beyond the basic plane", u"\U0001F600\u0418\u0306", u"\U0001F600\u0419"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Windows1251ComposedText(c.text), c.composed);
  }
}

}  // namespace
