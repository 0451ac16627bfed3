/*
 * Checks the editing operations in two ways: against tables of edge cases written out by hand, and
 * against small std::string models run over a grid of samples, lengths and positions. Results are
 * turned into a std::string by Text before they are compared. The copy forms work on a source that
 * is compared again afterwards, while the in-place forms work on a fresh string for each case and
 * are mostly checked for the address of their block too. Search takes std::string::find as its
 * model, and translation runs through tables built here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/TString.h"

namespace {

// The length is TString's own, so bytes behind the first NUL never reach a comparison.
std::string Text(const TString& s) { return std::string(s.Data(), s.Length()); }

// Plain models of the parts of a string, written straight from their rules.
std::string LeftModel(const std::string& s, std::uint32_t n) {
  return n >= s.size() ? s : s.substr(0, n);
}
std::string RightModel(const std::string& s, std::uint32_t n) {
  // The size is tested first because s.size() - n would wrap for a longer part: 3 - 5 becomes a
  // huge position, for which substr throws. With n equal to the size the position is 0 and the
  // whole string is kept.
  return n > s.size() ? std::string() : s.substr(s.size() - n);
}
std::string MiddleModel(const std::string& s, std::uint32_t start, std::uint32_t count) {
  // substr throws for a start beyond the end but gives an empty string for a start equal to the
  // size. It limits count itself: "abc" from 1 with count 10 gives "bc".
  return start > s.size() ? std::string() : s.substr(start, count);
}
std::string TrimmedModel(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  // Holds for an empty string and for one of spaces only, where substr would throw on npos.
  if (first == std::string::npos) {
    return std::string();
  }
  // For "  ab c  " the first kept byte is at 2 and the last at 5, so 5 - 2 + 1 = 4 bytes remain.
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Between them they have an empty string, a repeated byte, spaces at both ends and inside, and
// bytes above 0x7F, which are negative where char is signed.
const char* const kSamples[] = {"", "a", "abc", "abcb", " a b ", "\xCF\xEE\xE8\xF1\xEA"};

TEST(TStringEditingTest, TrimmedCopies) {
  struct Case {
    const char* source;
    const char* trimmed;
  };
  // The tab and 0xA0 stay at the front, since only 0x20 is trimmed.
  const Case cases[] = {
      {"", ""},     {"   ", ""}, {"  ab c  ", "ab c"}, {"\tab ", "\tab"},
      {"ab", "ab"}, {" a", "a"}, {"a ", "a"},          {"\xA0x ", "\xA0x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.source << "\"");
    const TString source(c.source);
    EXPECT_EQ(Text(source.Trimmed()), c.trimmed);
    EXPECT_EQ(Text(source.Trimmed()), TrimmedModel(c.source));
    // The const on Trimmed does not protect the bytes: buffer is a char*, so a const method can
    // still write through it.
    EXPECT_EQ(Text(source), c.source);
  }
}

TEST(TStringEditingTest, PartsFromTheEdgeCaseTable) {
  const TString abc("abc");
  struct Case {
    const char* name;
    TString result;
    const char* expected;
  };
  // Middle(1, 0xFFFFFFFF) would fail if the end were computed as start + count, which wraps to 0;
  // MiddleCount compares count with the 2 bytes available instead. Resized(5, NUL) has five bytes
  // and a NUL in its block but reads as "abc", because the fill itself ends the string.
  const Case cases[] = {
      {"Left(0)", abc.Left(0), ""},
      {"Left(2)", abc.Left(2), "ab"},
      {"Left(3)", abc.Left(3), "abc"},
      {"Left(5)", abc.Left(5), "abc"},  // beyond the end: the whole string
      {"Right(0)", abc.Right(0), ""},
      {"Right(2)", abc.Right(2), "bc"},
      {"Right(3)", abc.Right(3), "abc"},
      {"Right(5)", abc.Right(5), ""},  // beyond the end: the empty string
      {"Middle(1, 1)", abc.Middle(1, 1), "b"},
      {"Middle(1, 10)", abc.Middle(1, 10), "bc"},
      {"Middle(0, 0)", abc.Middle(0, 0), ""},
      {"Middle(3, 1)", abc.Middle(3, 1), ""},
      {"Middle(4, 1)", abc.Middle(4, 1), ""},
      {"Middle(0)", abc.Middle(0), "abc"},
      {"Middle(2)", abc.Middle(2), "c"},
      {"Middle(3)", abc.Middle(3), ""},
      {"Middle(4)", abc.Middle(4), ""},
      {"Middle(0xFFFFFFFF)", abc.Middle(0xFFFFFFFFu), ""},
      {"Middle(1, 0xFFFFFFFF)", abc.Middle(1, 0xFFFFFFFFu), "bc"},
      {"Resized(2)", abc.Resized(2, '*'), "ab"},
      {"Resized(3)", abc.Resized(3, '*'), "abc"},
      {"Resized(5)", abc.Resized(5, '*'), "abc**"},
      {"Resized(0)", abc.Resized(0, '*'), ""},
      {"Resized(5, NUL)", abc.Resized(5, '\0'), "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Text(c.result), c.expected);
  }
  EXPECT_EQ(Text(abc), "abc");
}

TEST(TStringEditingTest, InPlaceFormsFromTheEdgeCaseTable) {
  struct Case {
    const char* name;
    // A lambda without captures converts to this plain function pointer. The reference it returns
    // lets the loop check which object the edit gave back.
    TString& (*edit)(TString&);
    const char* expected;
  };
  const Case cases[] = {
      {"KeepLeft(5)", [](TString& s) -> TString& { return s.KeepLeft(5); }, "abc"},
      {"KeepLeft(3)", [](TString& s) -> TString& { return s.KeepLeft(3); }, "abc"},
      {"KeepLeft(1)", [](TString& s) -> TString& { return s.KeepLeft(1); }, "a"},
      {"KeepLeft(0)", [](TString& s) -> TString& { return s.KeepLeft(0); }, ""},
      {"KeepRight(5)", [](TString& s) -> TString& { return s.KeepRight(5); }, ""},
      {"KeepRight(3)", [](TString& s) -> TString& { return s.KeepRight(3); }, "abc"},
      {"KeepRight(2)", [](TString& s) -> TString& { return s.KeepRight(2); }, "bc"},
      {"KeepRight(0)", [](TString& s) -> TString& { return s.KeepRight(0); }, ""},
      {"KeepMiddle(1, 1)", [](TString& s) -> TString& { return s.KeepMiddle(1, 1); }, "b"},
      {"KeepMiddle(1, 10)", [](TString& s) -> TString& { return s.KeepMiddle(1, 10); }, "bc"},
      {"KeepMiddle(3, 1)", [](TString& s) -> TString& { return s.KeepMiddle(3, 1); }, ""},
      {"KeepMiddle(4, 1)", [](TString& s) -> TString& { return s.KeepMiddle(4, 1); }, ""},
      {"KeepMiddle(0)", [](TString& s) -> TString& { return s.KeepMiddle(0); }, "abc"},
      {"KeepMiddle(1)", [](TString& s) -> TString& { return s.KeepMiddle(1); }, "bc"},
      {"KeepMiddle(3)", [](TString& s) -> TString& { return s.KeepMiddle(3); }, ""},
      {"KeepMiddle(4)", [](TString& s) -> TString& { return s.KeepMiddle(4); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TString s("abc");
    EXPECT_EQ(&c.edit(s), &s);
    EXPECT_EQ(Text(s), c.expected);
  }
}

// Every length, count and start from 0 to two beyond the end, against the
// models; the in-place forms must agree with the copy forms, and all but a
// KeepLeft that changes nothing make a new block.
TEST(TStringEditingTest, PartsAgreeWithTheModelsEverywhere) {
  for (const char* sample : kSamples) {
    const std::string model(sample);
    const TString source(sample);
    const auto limit = static_cast<std::uint32_t>(model.size() + 2);
    for (std::uint32_t n = 0; n <= limit; ++n) {
      SCOPED_TRACE(testing::Message() << "\"" << sample << "\" n " << n);
      EXPECT_EQ(Text(source.Left(n)), LeftModel(model, n));
      EXPECT_EQ(Text(source.Right(n)), RightModel(model, n));
      // limit stands for "to the end" in the model: it is two more than the size, so it exceeds
      // what is left after any start.
      EXPECT_EQ(Text(source.Middle(n)), MiddleModel(model, n, limit));
      // Cut when n is within the string, padded when it is beyond: "abc" at 5 gives "abc##".
      EXPECT_EQ(Text(source.Resized(n, '#')),
                n <= model.size() ? model.substr(0, n) : model + std::string(n - model.size(), '#'));

      TString left(sample);
      const char* oldLeft = left.Data();
      left.KeepLeft(n);
      EXPECT_EQ(Text(left), LeftModel(model, n));
      // KeepLeft calls Resize only when n is less than the length, so "abc" keeps its block for n
      // from 3 to 5 and gets a new one for 0 to 2.
      EXPECT_EQ(left.Data() == oldLeft, n >= model.size());

      TString right(sample);
      const char* oldRight = right.Data();
      right.KeepRight(n);
      EXPECT_EQ(Text(right), RightModel(model, n));
      // Resize allocates the new block before it frees the old one, so the two addresses cannot be
      // equal even with an allocator that reuses memory at once.
      EXPECT_NE(right.Data(), oldRight);

      TString middle(sample);
      const char* oldMiddle = middle.Data();
      middle.KeepMiddle(n);
      EXPECT_EQ(Text(middle), MiddleModel(model, n, limit));
      EXPECT_NE(middle.Data(), oldMiddle);

      // The inner loop reaches ranges that begin inside the string and run past its end, such as
      // start 2 and count 5 in "abc", which keep "c".
      for (std::uint32_t count = 0; count <= limit; ++count) {
        SCOPED_TRACE(testing::Message() << "count " << count);
        EXPECT_EQ(Text(source.Middle(n, count)), MiddleModel(model, n, count));
        TString kept(sample);
        const char* oldKept = kept.Data();
        // The kept bytes may overlap their new place: for "abcb" with start 1 and count 3, bytes 1
        // to 3 move to 0 to 2. That works only because CopyBytes goes forward.
        kept.KeepMiddle(n, count);
        EXPECT_EQ(Text(kept), MiddleModel(model, n, count));
        EXPECT_NE(kept.Data(), oldKept);
      }
    }
    EXPECT_EQ(Text(source), model);
  }
}

TEST(TStringEditingTest, FindFromTheEdgeCaseTable) {
  struct Case {
    const char* haystack;
    std::uint32_t start;
    const char* needle;
    std::int32_t found;
  };
  // An empty needle is found at any start up to and including the length, so 4 is found in "abcb"
  // but 5 is not. For "cb" the last possible position is 4 - 2 = 2, so a start of 3 finds nothing.
  // A needle longer than the text must be refused before that subtraction, which would wrap.
  const Case cases[] = {
      {"abcb", 0, "b", 1},
      {"abcb", 2, "b", 3},
      {"abcb", 4, "b", -1},
      {"abcb", 0, "", 0},
      {"abcb", 4, "", 4},
      {"abcb", 5, "", -1},
      {"abcb", 0, "abcbx", -1},
      {"abcb", 0, "abcb", 0},
      {"abcb", 1, "abcb", -1},
      {"abcb", 0, "cb", 2},
      {"abcb", 3, "cb", -1},
      {"abcb", 0, "bb", -1},
      {"", 0, "", 0},
      {"", 1, "", -1},
      {"", 0, "a", -1},
      {"aaa", 0, "aa", 0},
      {"aaa", 1, "aa", 1},
      {"aaa", 2, "aa", -1},
      {"\xCF\xEE\xE8", 0, "\xE8", 2},
      {"abcb", 0xFFFFFFFFu, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.needle << "\" in \"" << c.haystack << "\" from "
                                    << c.start);
    const TString haystack(c.haystack);
    EXPECT_EQ(haystack.Find(c.start, TString(c.needle)), c.found);
  }
}

TEST(TStringEditingTest, FindAgreesWithTheModelEverywhere) {
  for (const char* sample : kSamples) {
    const std::string model(sample);
    const TString haystack(sample);
    for (std::size_t from = 0; from <= model.size(); ++from) {
      for (std::size_t length = 0; from + length <= model.size() + 1; ++length) {
        // Each part of the sample serves as a needle. The one length that runs past the end gives
        // the tail with a "?", which no sample contains, so it must not be found: "bc?" for "abc"
        // from 1.
        const std::string needle =
            from + length <= model.size() ? model.substr(from, length) : model.substr(from) + "?";
        // The last start is one beyond the end, where std::string::find also finds nothing, not
        // even an empty needle.
        for (std::uint32_t start = 0; start <= model.size() + 1; ++start) {
          SCOPED_TRACE(testing::Message()
                       << "\"" << needle << "\" in \"" << model << "\" from " << start);
          const std::size_t expected = model.find(needle, start);
          EXPECT_EQ(haystack.Find(start, TString(needle.c_str())),
                    expected == std::string::npos ? -1 : static_cast<std::int32_t>(expected));
        }
      }
    }
  }
}

TEST(TStringEditingTest, FindItself) {
  const TString s("abcb");
  EXPECT_EQ(s.Find(0, s), 0);
  // The needle passes the length test, but its only possible position is 0, before the start.
  EXPECT_EQ(s.Find(1, s), -1);
}

// Translation tables indexed by the unsigned value of a byte; entry i is the byte that replaces i.
struct Tables {
  std::uint8_t identity[256];
  std::uint8_t aToNul[256];
  std::uint8_t upper[256];
  Tables() {
    for (int i = 0; i < 256; ++i) {
      identity[i] = static_cast<std::uint8_t>(i);
      aToNul[i] = static_cast<std::uint8_t>(i == 'a' ? 0 : i);
      upper[i] = static_cast<std::uint8_t>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
    }
  }
};

TEST(TStringEditingTest, TranslateThroughATable) {
  const Tables tables;
  struct Case {
    const char* name;
    const std::uint8_t* table;
    const char* source;
    const char* translated;
  };
  // With aToNul, "bab" becomes b, NUL, b and so reads as "b". The high bytes show that the index
  // is taken as unsigned; a negative char would read before the table.
  const Case cases[] = {
      {"identity", tables.identity, "bab", "bab"},
      {"identity, high bytes", tables.identity, "\xCF\xEE\xFF", "\xCF\xEE\xFF"},
      {"identity, empty", tables.identity, "", ""},
      {"a to NUL", tables.aToNul, "bab", "b"},
      {"a to NUL at the front", tables.aToNul, "abc", ""},
      {"upper case", tables.upper, "ab1-z", "AB1-Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TString source(c.source);
    EXPECT_EQ(Text(source.Translated(c.table)), c.translated);
    EXPECT_EQ(Text(source), c.source);

    TString inPlace(c.source);
    const char* old = inPlace.Data();
    EXPECT_EQ(&inPlace.Translate(c.table), &inPlace);
    EXPECT_EQ(Text(inPlace), c.translated);
    EXPECT_EQ(inPlace.Data(), old);  // the block is kept
  }
}

// The bytes behind a byte that became NUL are still translated: the scan
// covers the string as it was.
TEST(TStringEditingTest, TranslateScansTheWholeOriginalString) {
  const Tables tables;
  std::uint8_t table[256];
  for (int i = 0; i < 256; ++i) {
    table[i] = tables.upper[i];
  }
  // The hyphen becomes NUL while the letters around it become upper case, so a letter left in
  // lower case would show where the scan stopped.
  table[static_cast<unsigned char>('-')] = 0;
  TString s("ab-cd");
  s.Translate(table);
  EXPECT_EQ(Text(s), "AB");
  // Reads the block past its first NUL, which is valid because Translate keeps the block of 5 + 1
  // bytes. The explicit 6 keeps std::string from stopping at the NUL in the literal.
  EXPECT_EQ(std::string(s.Data(), 6), std::string("AB\0CD\0", 6));
}

}  // namespace
