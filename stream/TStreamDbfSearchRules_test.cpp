// The record search under the rules of SearchRules.h: a query string inside
// its field or past the spaces in front of it, the deletion flag's filter,
// with and without the case fold, and the count of Countvstrings, each held
// against a plain filter over the same records, on the calling thread and
// on worker threads across many block edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/Windows1251Fold.h"
#include "stream/DbfWriter.h"
#include "stream/TStreamDbf.h"
#include "testing/TestFolder.h"

namespace {

std::vector<TString> Query(const std::vector<std::string>& texts) {
  std::vector<TString> query;
  for (const std::string& text : texts) query.emplace_back(text.c_str());
  return query;
}

// Whether the stored field matches the query string by rule, both folded
// when fold is set: the plain filter that the search is held against.
bool FieldMatches(std::string stored, std::string query, TFieldMatch rule, bool fold) {
  if (query.empty()) return true;
  if (query.size() > stored.size()) return false;
  if (fold) {
    stored = FoldedWindows1251(stored);
    query = FoldedWindows1251(query);
  }
  switch (rule) {
    case TFieldMatch::kStart: return stored.compare(0, query.size(), query) == 0;
    case TFieldMatch::kInside: return stored.find(query) != std::string::npos;
    case TFieldMatch::kAfterSpaces: {
      const std::size_t text = std::min(stored.find_first_not_of(' '), stored.size());
      return stored.compare(text, query.size(), query) == 0 && stored.size() - text >= query.size();
    }
  }
  return false;
}

bool FlagMatches(bool deleted, TDeletedRecords rule) {
  return rule == TDeletedRecords::kList || deleted == (rule == TDeletedRecords::kOnly);
}

struct Record {
  std::vector<std::string> fields;  // as the image holds them, padded
  bool deleted = false;
};

class TStreamDbfSearchRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.Ok()); }

  // Writes the records in fields' layout and opens the table.
  void OpenRecords(const std::vector<DbfFieldSpec>& fields,
                   const std::vector<std::vector<std::string>>& values,
                   const std::vector<bool>& deleted) {
    DbfWriter writer(fields);
    writer.RightAlign(0);
    records_.clear();
    for (std::size_t i = 0; i < values.size(); ++i) {
      writer.Add(values[i], deleted[i]);
      std::vector<std::uint8_t> image;
      writer.AppendRecordBytes(image, values[i], deleted[i]);
      Record record;
      record.deleted = deleted[i];
      std::size_t offset = 1;
      for (const DbfFieldSpec& field : fields) {
        record.fields.emplace_back(image.begin() + static_cast<std::ptrdiff_t>(offset),
                                   image.begin() + static_cast<std::ptrdiff_t>(offset + field.width));
        offset += field.width;
      }
      records_.push_back(record);
    }
    const std::string path = dir_.Path("t.dbf");
    ASSERT_TRUE(writer.WriteTo(path));
    ASSERT_FALSE(table_.Open(path.c_str(), false));
  }

  // The records that the plain filter takes.
  std::vector<std::uint32_t> Expected(const std::vector<std::string>& query,
                                      const std::vector<TFieldMatch>& rules, TDeletedRecords deleted,
                                      bool fold) const {
    std::vector<std::uint32_t> expected;
    for (std::uint32_t i = 0; i < records_.size(); ++i) {
      const Record& record = records_[i];
      bool all = FlagMatches(record.deleted, deleted);
      for (std::size_t f = 0; all && f < query.size() && f < record.fields.size(); ++f) {
        all = FieldMatches(record.fields[f], query[f], f < rules.size() ? rules[f] : TFieldMatch::kStart,
                           fold);
      }
      if (all) expected.push_back(i);
    }
    return expected;
  }

  // Every hit from record 0 on, as a caller's loop finds them.
  std::vector<std::uint32_t> AllHits(const std::vector<TString>& query) {
    std::vector<std::uint32_t> hits;
    std::uint32_t record = 0;
    for (int calls = 0; record < table_.RecordCount && calls < 100000; ++calls) {
      if (table_.Findvstrings(record, query)) hits.push_back(record++);
    }
    return hits;
  }

  // The first found hits as AllHits finds them, then the count of the rest
  // from the record after the last of them, in calls of Countvstrings: the
  // total.
  std::uint32_t FoundThenCounted(const std::vector<TString>& query, std::uint32_t found) {
    std::uint32_t record = 0;
    std::uint32_t total = 0;
    for (int calls = 0; record < table_.RecordCount && total < found && calls < 100000; ++calls) {
      if (table_.Findvstrings(record, query)) {
        ++record;
        ++total;
      }
    }
    for (int calls = 0; record < table_.RecordCount && calls < 100000; ++calls) {
      total += table_.Countvstrings(record, query);
    }
    return total;
  }

  TestFolder dir_;
  TStreamDbf table_;
  std::vector<Record> records_;
};

TEST_F(TStreamDbfSearchRulesTest, AgreesWithAPlainFilter) {
  const std::vector<DbfFieldSpec> fields = {
      {"PHONE", 'C', 7}, {"NAME", 'C', 12}, {"STREET", 'C', 9}, {"HOUSE", 'C', 3}, {"FLAT", 'C', 2}};
  std::mt19937 random(20260104);
  // Few letters, both cases of one letter of Windows-1251 and spaces, so that
  // matches inside a field and after its spaces are common.
  const std::string alphabet = std::string("aAb -") + "\xC0\xE0";
  const auto text = [&](std::size_t most) {
    std::string s(random() % (most + 1), ' ');
    for (char& ch : s) ch = alphabet[random() % alphabet.size()];
    return s;
  };
  std::vector<std::vector<std::string>> values;
  std::vector<bool> deleted;
  for (int i = 0; i < 2500; ++i) {
    std::vector<std::string> row;
    for (const DbfFieldSpec& field : fields) row.push_back(text(field.width));
    row[0] = std::to_string(random() % 100000);  // a right-aligned number of 1 to 5 digits
    values.push_back(row);
    deleted.push_back(random() % 5 == 0);
  }
  OpenRecords(fields, values, deleted);

  std::size_t total_hits = 0;
  for (int q = 0; q < 150; ++q) {
    std::vector<std::string> query(1 + random() % fields.size());
    std::vector<TFieldMatch> rules(query.size());
    for (std::size_t f = 0; f < query.size(); ++f) {
      rules[f] = static_cast<TFieldMatch>(random() % 3);
      if (random() % 3 == 0) continue;  // no string for the field
      // A part of the field in a random record, maybe one byte too long
      // for the field.
      const std::string& stored = records_[random() % records_.size()].fields[f];
      const std::size_t text = std::min(stored.find_first_not_of(' '), stored.size() - 1);
      const std::size_t from = rules[f] == TFieldMatch::kInside        ? random() % stored.size()
                               : rules[f] == TFieldMatch::kAfterSpaces ? text
                                                                       : 0;
      query[f] = stored.substr(from, 1 + random() % 4);
      if (random() % 15 == 0) query[f] = stored + "a";
    }
    const TDeletedRecords flag = static_cast<TDeletedRecords>(random() % 3);
    const bool fold = random() % 3 == 0;
    const std::vector<std::uint32_t> expected = Expected(query, rules, flag, fold);
    std::string shown;
    for (std::size_t f = 0; f < query.size(); ++f) {
      shown += "[" + query[f] + "/" + std::to_string(static_cast<int>(rules[f])) + "]";
    }
    SCOPED_TRACE(shown + " deleted " + std::to_string(static_cast<int>(flag)) + (fold ? " folded" : ""));
    table_.SearchMatches = rules;
    table_.SearchDeleted = flag;
    table_.SearchFold = fold ? kWindows1251Fold.data() : nullptr;
    for (std::uint32_t threads : {1u, 2u, 3u, 8u}) {
      SCOPED_TRACE(testing::Message() << threads << " threads");
      table_.SetSearchThreads(threads);
      table_.LimitRecordsPerRead(threads == 1 ? 0 : 61);
      ASSERT_EQ(AllHits(Query(query)), expected);
      for (const std::uint32_t found : {0u, 1u, 5u, 300u}) {
        SCOPED_TRACE(testing::Message() << "counted after " << found << " hits");
        EXPECT_EQ(FoundThenCounted(Query(query), found), expected.size());
      }
      total_hits += expected.size();
    }

    std::vector<std::uint32_t> lengths;
    std::vector<const char*> data;
    for (const std::string& part : query) {
      lengths.push_back(static_cast<std::uint32_t>(part.size()));
      data.push_back(part.data());
    }
    std::vector<std::uint8_t> image;
    std::vector<std::uint32_t> matched;
    for (std::uint32_t i = 0; i < records_.size(); ++i) {
      std::string bytes(1, records_[i].deleted ? '*' : ' ');
      for (const std::string& field : records_[i].fields) bytes += field;
      if (table_.MatchRecord(bytes.data() + 1, lengths, data)) matched.push_back(i);
    }
    ASSERT_EQ(matched, expected);
  }
  EXPECT_GT(total_hits, 0u);
}

// The rules at work on the cases that they are for.
TEST_F(TStreamDbfSearchRulesTest, FindsWhatTheRulesAreFor) {
  const std::vector<DbfFieldSpec> fields = {{"PHONE", 'C', 10}, {"NAME", 'C', 60}, {"STREET", 'C', 40}};
  OpenRecords(fields,
              {{"2289355", "Салтыков-Щедрин М.Е.", "Ленина ул."},
               {"22893", "Щедрина А.А.", "ул. Ленина"},
               {"1228935", "Иванов И.И.", "Ленинградский пр."}},
              {false, true, false});
  struct Case {
    const char* name;
    std::vector<std::string> query;
    std::vector<TFieldMatch> rules;
    TDeletedRecords deleted;
    std::vector<std::uint32_t> hits;
  };
  using M = TFieldMatch;
  const Case cases[] = {
      {"a surname inside a double surname",
       {"", "Щедрин"},
       {M::kStart, M::kInside},
       TDeletedRecords::kList,
       {0, 1}},
      {"a street without its «ул.»",
       {"", "", "Ленина"},
       {M::kStart, M::kStart, M::kInside},
       TDeletedRecords::kList,
       {0, 1}},
      {"the start of a street", {"", "", "Ленин"}, {}, TDeletedRecords::kList, {0, 2}},
      {"the digits a number begins with", {"2289"}, {M::kAfterSpaces}, TDeletedRecords::kList, {0, 1}},
      {"a number's start is not inside it", {"2289"}, {M::kAfterSpaces}, TDeletedRecords::kSkip, {0}},
      {"digits inside a number", {"2289"}, {M::kInside}, TDeletedRecords::kList, {0, 1, 2}},
      {"the whole field, spaces in front", {"   2289355"}, {}, TDeletedRecords::kList, {0}},
      {"deleted records alone", {}, {}, TDeletedRecords::kOnly, {1}},
      {"the deleted ones skipped", {}, {}, TDeletedRecords::kSkip, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table_.SearchMatches = c.rules;
    table_.SearchDeleted = c.deleted;
    EXPECT_EQ(AllHits(Query(c.query)), c.hits);
    std::uint32_t record = 0;
    EXPECT_EQ(table_.Countvstrings(record, Query(c.query)), c.hits.size());
    EXPECT_EQ(record, table_.RecordCount);
  }
}

}  // namespace
