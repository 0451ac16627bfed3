// The record search with a fold table (SearchFold): the hits of Findvstrings
// and of MatchRecord are those of a plain filter over the same records that
// folds both sides with the same table, across the kept block's edges; and
// without a table the search is byte for byte again.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/Windows1251Fold.h"
#include "stream/DbfWriter.h"
#include "stream/TStreamDbf.h"
#include "testing/TestFolder.h"

namespace {

// Names that differ in the case of their letters and in «ё» for «е», written
// in Windows-1251.
const char* const kNames[] = {
    "\xD4\xB8\xE4\xEE\xF0\xEE\xE2",  // Фёдоров
    "\xD4\xE5\xE4\xEE\xF0\xEE\xE2",  // Федоров
    "\xD4\xA8\xC4\xCE\xD0\xCE\xC2",  // ФЁДОРОВ
    "\xF4\xE5\xE4\xEE\xF0\xEE\xE2",  // федоров
    "\xC8\xE2\xE0\xED\xEE\xE2\xE0",  // Иванова
    "\xC8\xC2\xC0\xCD\xCE\xC2\xC0",  // ИВАНОВА
    "\xC8\xE2\xE0\xED\xEE\xE2\xEE",  // Иваново
    "Smith",
    "SMITH",
    "smyth",
};

// Whether the folded stored text begins with the folded query.
bool FoldedPrefix(const std::string& stored, const std::string& query) {
  return query.size() <= stored.size() &&
         FoldedWindows1251(stored.substr(0, query.size())) == FoldedWindows1251(query);
}

TEST(TStreamDbfSearchFoldTest, HitsAreThoseOfAFilterThatFoldsBothSides) {
  TestFolder dir;
  ASSERT_TRUE(dir.Ok());
  DbfWriter writer({{"PHONE", 'C', 8}, {"NAME", 'C', 30}, {"STREET", 'C', 30}});
  std::mt19937 random(5);
  std::vector<std::pair<std::string, std::string>> records;
  for (int i = 0; i < 5000; ++i) {
    const std::string name = kNames[random() % std::size(kNames)] + std::string(" ") +
                             static_cast<char>('A' + random() % 3) + ".";
    const std::string street = random() % 2 ? "\xCC\xE8\xF0\xE0" : "\xCC\xC8\xD0\xC0";  // Мира, МИРА
    records.emplace_back(name, street);
    writer.Add({std::to_string(i), name, street});
  }
  const std::string path = dir.Path("t.dbf");
  ASSERT_TRUE(writer.WriteTo(path));
  TStreamDbf table;
  ASSERT_FALSE(table.Open(path.c_str(), false));
  table.LimitRecordsPerRead(97);  // many edges of the kept block

  struct Query {
    const char* name;
    std::string surname;
    std::string street;
  };
  const Query queries[] = {
      {"small letters with е find every case and ё", "\xF4\xE5\xE4\xEE\xF0\xEE\xE2", ""},
      {"capitals with Ё", "\xD4\xA8\xC4", ""},
      {"a name and a street in other cases", "\xE8\xE2\xE0\xED\xEE\xE2\xE0", "\xEC\xE8\xF0\xE0"},
      {"Latin in capitals", "SMITH", ""},
      {"one letter", "s", ""},
      {"a whole name with its initial", "\xC8\xC2\xC0\xCD\xCE\xC2\xCE b.", ""},
      {"nothing matches", "\xDF", ""},
  };
  bool someMissedByBytes = false;
  for (const Query& query : queries) {
    SCOPED_TRACE(query.name);
    std::vector<std::uint32_t> expected;
    std::vector<std::uint32_t> byBytes;
    for (std::uint32_t i = 0; i < records.size(); ++i) {
      if (FoldedPrefix(records[i].first, query.surname) &&
          FoldedPrefix(records[i].second, query.street)) {
        expected.push_back(i);
      }
      if (records[i].first.compare(0, query.surname.size(), query.surname) == 0 &&
          records[i].second.compare(0, query.street.size(), query.street) == 0) {
        byBytes.push_back(i);
      }
    }
    const std::vector<TString> values = {TString(), TString(query.surname.c_str()),
                                         TString(query.street.c_str())};
    const auto hits = [&] {
      std::vector<std::uint32_t> found;
      for (std::uint32_t record = 0; record < table.RecordCount;) {
        if (table.Findvstrings(record, values)) found.push_back(record++);
      }
      return found;
    };
    table.SearchFold = kWindows1251Fold.data();
    EXPECT_EQ(hits(), expected);
    // MatchRecord folds alike.
    const std::vector<std::uint32_t> lengths = {0, static_cast<std::uint32_t>(query.surname.size()),
                                                static_cast<std::uint32_t>(query.street.size())};
    const std::vector<const char*> data = {"", query.surname.c_str(), query.street.c_str()};
    std::vector<std::uint32_t> matched;
    for (std::uint32_t i = 0; i < records.size(); ++i) {
      // The deletion flag, then the fields: MatchRecord is given the fields.
      std::string image = std::string(1 + 8, ' ') + records[i].first;
      image.resize(1 + 38, ' ');
      image += records[i].second;
      image.resize(1 + 68, ' ');
      if (table.MatchRecord(image.data() + 1, lengths, data)) matched.push_back(i);
    }
    EXPECT_EQ(matched, expected);
    table.SearchFold = nullptr;
    EXPECT_EQ(hits(), byBytes);
    someMissedByBytes |= byBytes.size() < expected.size();
  }
  EXPECT_TRUE(someMissedByBytes);
}

}  // namespace
