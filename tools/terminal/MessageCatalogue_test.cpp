// The .mo reader against the Russian catalogue as built by msgfmt, against a
// file of the other byte order made here, and against damaged files, which
// give an empty catalogue without a read past their bytes.
#include "tools/terminal/MessageCatalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const std::string& path) {
  // Binary mode keeps Windows from turning CR LF into LF, which would shift the texts away from
  // their offsets. A file that does not open gives an empty string, which the caller must check.
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void PutNumber(std::string& bytes, std::uint32_t value, bool big_endian) {
  for (int i = 0; i < 4; ++i) {
    // For 0x950412DE the shifts 24, 16, 8, 0 write 95 04 12 DE, and 0, 8, 16, 24 write DE 12 04
    // 95.
    const int shift = big_endian ? 24 - 8 * i : 8 * i;
    bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

// A .mo file of the given pairs (sorted by their English text, as msgfmt
// writes them), in either byte order.
std::string MoFile(const std::vector<std::pair<std::string, std::string>>& pairs, bool big_endian) {
  const auto count = static_cast<std::uint32_t>(pairs.size());
  // The header is seven numbers of four bytes, and a table entry is two numbers, 8 bytes. With two
  // pairs the originals' table is at 28, the translations' at 44 and the first text at 60.
  const std::uint32_t originals = 28;
  const std::uint32_t translations = originals + 8 * count;
  std::uint32_t text = translations + 8 * count;
  std::string tables;
  std::string texts;
  std::string second;
  for (int table = 0; table < 2; ++table) {
    // Both passes walk pairs in the same order, since Read matches an original with its
    // translation by index alone.
    for (const auto& [english, russian] : pairs) {
      const std::string& one = table == 0 ? english : russian;
      PutNumber(tables, static_cast<std::uint32_t>(one.size()), big_endian);
      PutNumber(tables, text, big_endian);
      texts += one + '\0';
      // The stored length leaves out the NUL, but the next offset must step over it: "flat" at 60
      // has length 4 and the next text starts at 65.
      text += static_cast<std::uint32_t>(one.size() + 1);
    }
  }
  std::string bytes;
  // The two zeros at the end are the size and offset of gettext's optional hash table, which Read
  // does not look at.
  for (const std::uint32_t value : {0x950412DEu, 0u, count, originals, translations, 0u, 0u}) {
    PutNumber(bytes, value, big_endian);
  }
  return bytes + tables + texts;
}

TEST(MessageCatalogueTest, ReadsTheBuiltRussianCatalogue) {
  const std::string mo = ReadFile(ZORGUL_CATALOGUE_DIR "/ru/LC_MESSAGES/zorgul.mo");
  ASSERT_FALSE(mo.empty()) << "the catalogue was not built";
  MessageCatalogue catalogue;
  ASSERT_TRUE(catalogue.Read(mo));
  EXPECT_GT(catalogue.Size(), 40u);
  ASSERT_NE(catalogue.Find("Usage:"), nullptr);
  EXPECT_STREQ(catalogue.Find("Usage:"), "Использование:");
  EXPECT_STREQ(catalogue.Find("unknown option %s"), "неизвестный параметр %s");
  EXPECT_EQ(catalogue.Find("a text that no catalogue has"), nullptr);
  EXPECT_EQ(catalogue.Find(""), nullptr);  // the header is no text
}

TEST(MessageCatalogueTest, ReadsBothByteOrders) {
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"", "Content-Type: text/plain; charset=UTF-8\n"}, {"flat", "квартира"}, {"house", "дом"}};
  for (const bool big_endian : {false, true}) {
    SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
    MessageCatalogue catalogue;
    ASSERT_TRUE(catalogue.Read(MoFile(pairs, big_endian)));
    // Three pairs went in, but the header with its empty original is not kept.
    EXPECT_EQ(catalogue.Size(), 2u);
    EXPECT_STREQ(catalogue.Find("house"), "дом");
    EXPECT_STREQ(catalogue.Find("flat"), "квартира");
  }
}

TEST(MessageCatalogueTest, ADamagedFileGivesNoTexts) {
  // This file has 95 bytes: 60 of header and tables, then texts of 5, 6, 17 and 7 bytes with their
  // NULs. The positions patched below hold for two pairs in little-endian order.
  const std::string whole = MoFile({{"flat", "квартира"}, {"house", "дом"}}, false);
  std::string bad_magic = whole;
  bad_magic[0] = 'x';
  std::string offset_beyond = whole;
  // The low byte turns offset 65 into 127. The first pair has been read by then, so the case also
  // shows that Read drops what it had already taken.
  offset_beyond[28 + 8 + 4] = '\x7F';  // the second original's offset, far past the end
  std::string huge_count = whole;
  // The high byte makes the count 0x7F000002, above the 95 / 8 = 11 entries that Read allows, so
  // it is refused before the loop.
  huge_count[8 + 3] = '\x7F';
  std::string length_beyond = whole;
  length_beyond[28 + 8 * 2 + 3] = '\x10';  // the first translation's length
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"a header cut short", whole.substr(0, 10)},
      {"tables cut short", whole.substr(0, 40)},
      {"texts cut short, the last NUL missing", whole.substr(0, whole.size() - 1)},
      {"not a .mo file", bad_magic},
      {"an offset past the end", offset_beyond},
      {"a count beyond the file", huge_count},
      {"a length past the end", length_beyond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageCatalogue catalogue;
    EXPECT_FALSE(catalogue.Read(c.bytes));
    EXPECT_EQ(catalogue.Size(), 0u);
    EXPECT_EQ(catalogue.Find("house"), nullptr);
  }
}

}  // namespace
