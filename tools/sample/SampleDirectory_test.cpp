/*
 * Makes sample directories on disk and checks them as bytes and through the directory's own
 * reader. The fixture writes one seeded city a single time, and its tests only read that city, so
 * none of them may change its files. The other tests make small directories of their own, to
 * compare seeds, dates, an empty table and the reasons given for failures. The helpers at the top
 * judge text by its Windows-1251 bytes, so they test single chars rather than UTF-8 sequences.
 */
#include "tools/sample/SampleDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "directory/StreetList.h"
#include "directory/TSubscriber.h"
#include "stream/TStreamDbf.h"
#include "stream/TStreamFile.h"
#include "testing/FaultyFileSystem.h"
#include "testing/TestFolder.h"
#include "testing/TodayBytes.h"
#include "tools/terminal/SystemPath.h"
#include "tools/terminal/TextEncoding.h"

namespace {

// More than one chunk of the maker: six full ones of 8192 records make 49152, and a last short one
// holds 848, so the joins between chunks are covered too.
constexpr std::uint32_t kRecords = 50000;
// 32 bytes of file header, 32 for each of the five fields and the closing 0x0D: 193 in all.
constexpr std::uint32_t kHeaderLength = 32 + 5 * 32 + 1;
// The deletion flag and the widths of the five fields: 79 bytes.
constexpr std::uint32_t kRecordLength = 1 + 8 + 30 + 30 + 5 + 5;
const SampleDate kDate{2024, 3, 9};

// The range constructor keeps zero bytes, which the street list needs, since zeros end its names.
std::string AsText(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Empty text is refused by itself, because all_of holds for an empty range; callers that allow an
// empty field must ask for that separately.
bool IsDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A Cyrillic capital letter of Windows-1251 (А to Я).
bool IsCapital(char c) {
  // Where char is signed, 0xC0 would be -64 and the comparison would fail without the cast.
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0xC0 && byte <= 0xDF;
}

bool IsCyrillic(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Ё (0xA8) and ё (0xB8) stand outside the run from А to я, which is 0xC0 to 0xFF.
  return byte >= 0xC0 || byte == 0xA8 || byte == 0xB8;
}

// "Иванова А.П.": Cyrillic letters (and hyphens), a space, two initials.
bool IsNameWithInitials(const std::string& name) {
  // The shortest name that passes is one letter and the five bytes " А.П."; the check also keeps
  // substr in range and surname[0] on a real letter.
  if (name.size() < 6) return false;
  const std::string initials = name.substr(name.size() - 5);
  if (initials[0] != ' ' || !IsCapital(initials[1]) || initials[2] != '.' || !IsCapital(initials[3]) ||
      initials[4] != '.') {
    return false;
  }
  const std::string surname = name.substr(0, name.size() - 5);
  return IsCapital(surname[0]) &&
         std::all_of(surname.begin(), surname.end(), [](char c) { return IsCyrillic(c) || c == '-'; });
}

// "12", "7а", "12/2".
bool IsHouse(const std::string& house) {
  std::size_t digits = 0;
  while (digits < house.size() && house[digits] >= '0' && house[digits] <= '9') ++digits;
  // With no digits the first test ends the check, so house[0] is not read from an empty string. A
  // leading zero is refused, as house numbers start at 1.
  if (digits == 0 || house[0] == '0') return false;
  const std::string rest = house.substr(digits);
  // What follows the digits is nothing, one small letter (а to я, from 0xE0) or a slash with one
  // digit: "12/2" leaves "/2".
  return rest.empty() || (rest.size() == 1 && static_cast<unsigned char>(rest[0]) >= 0xE0) ||
         (rest.size() == 2 && rest[0] == '/' && rest[1] >= '1' && rest[1] <= '9');
}

std::vector<std::string> Streets(const std::string& path) {
  const std::string bytes = AsText(TestFolder::ReadBytes(path));
  std::vector<std::string> names;
  SplitStreets(bytes.data(), static_cast<std::uint32_t>(bytes.size()),
               [&](const char* name) { names.emplace_back(name); });
  return names;
}

class SampleDirectoryTest : public ::testing::Test {
 protected:
  // Runs once for all tests of the fixture, since 50000 records are costly to make for each. The
  // seed and date are fixed, so the bytes are the same on every run.
  static void SetUpTestSuite() {
    folder = std::make_unique<TestFolder>();
    SampleOptions options;
    options.records = kRecords;
    options.seed = 7;
    options.date = kDate;
    const std::optional<std::string> error =
        folder->Ok() ? WriteSampleDirectory(folder->Path("city"), options) : "no folder";
    made = !error;
    EXPECT_EQ(error.value_or(""), "");
  }
  static void TearDownTestSuite() { folder.reset(); }

  // A failure in the suite's setup does not by itself stop the tests, so each one checks here that
  // the city was made before it opens the files.
  void SetUp() override { ASSERT_TRUE(made); }
  static std::string Table() { return folder->Path("city/phone.dbf"); }
  static std::string StreetFile() { return folder->Path("city/streets.bin"); }

  static std::unique_ptr<TestFolder> folder;
  static bool made;
};

std::unique_ptr<TestFolder> SampleDirectoryTest::folder;
bool SampleDirectoryTest::made = false;

}  // namespace

TEST_F(SampleDirectoryTest, TheReaderAcceptsTheTableAndItsFields) {
  TStreamDbf table;
  ASSERT_FALSE(table.Open(TString(Table().c_str()), false));
  EXPECT_EQ(table.RecordCount, kRecords);
  EXPECT_EQ(table.HeaderLength, kHeaderLength);
  EXPECT_EQ(table.RecordLength, kRecordLength);
  struct Expected {
    const char* name;
    std::uint32_t offset;
    std::uint32_t width;
  };
  // Offsets count from the deletion flag at 0, so the first field starts at 1 and each next one at
  // offset plus width: 1 + 8 = 9, 9 + 30 = 39, up to 74 + 5 = 79, the record's length.
  const Expected fields[] = {
      {"PHONE", 1, 8}, {"NAME", 9, 30}, {"STREET", 39, 30}, {"HOUSE", 69, 5}, {"FLAT", 74, 5}};
  // Must stop the test when it fails: the loop runs to the table's own count and would read past
  // the end of fields.
  ASSERT_EQ(table.Fields.Count, std::size(fields));
  for (std::uint32_t i = 0; i < table.Fields.Count; ++i) {
    SCOPED_TRACE(fields[i].name);
    const TDbfField& field = *table.Fields.Get(i);
    EXPECT_STREQ(field.Name.Data(), fields[i].name);
    EXPECT_EQ(field.Type, TDbfField::kCharacter);
    EXPECT_EQ(field.Offset, fields[i].offset);
    EXPECT_EQ(field.Width, fields[i].width);
  }
}

TEST_F(SampleDirectoryTest, TheFileIsStandardDbaseThree) {
  const std::vector<std::uint8_t> bytes = TestFolder::ReadBytes(Table());
  // 193 + 79 * 50000 + 1 = 3950194 bytes. The later loops index the bytes without checks and rely
  // on this size.
  ASSERT_EQ(bytes.size(), kHeaderLength + std::uint64_t{kRecordLength} * kRecords + 1);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[1], kDate.year - 1900);
  EXPECT_EQ(bytes[2], kDate.month);
  EXPECT_EQ(bytes[3], kDate.day);
  EXPECT_EQ(bytes[kHeaderLength - 1], 0x0D);
  EXPECT_EQ(bytes.back(), 0x1A);
  std::uint32_t deleted = 0;
  for (std::uint32_t r = 0; r < kRecords; ++r) {
    const std::uint8_t flag = bytes[kHeaderLength + r * kRecordLength];
    ASSERT_TRUE(flag == ' ' || flag == '*') << "record " << r;
    deleted += flag == '*';
  }
  // About one record in a hundred.
  EXPECT_GT(deleted, kRecords / 140);
  // Some 500 are expected; the bounds of 357 and 714 leave room for the draw.
  EXPECT_LT(deleted, kRecords / 70);

  // The phone stands at the right of its 8 bytes, behind spaces.
  for (std::uint32_t r = 0; r < kRecords; ++r) {
    const std::string phone(reinterpret_cast<const char*>(&bytes[kHeaderLength + r * kRecordLength + 1]),
                            8);
    // The start gives the length: 1 for seven digits, 3 for five. A field of spaces alone gives
    // npos and fails the next check.
    const std::size_t digits = phone.find_first_not_of(' ');
    ASSERT_TRUE(digits == 1 || digits == 2 || digits == 3) << phone;
    ASSERT_TRUE(IsDigits(phone.substr(digits))) << phone;
  }
}

TEST_F(SampleDirectoryTest, RecordsLookLikeACitysDirectory) {
  const std::vector<std::string> street_list = Streets(StreetFile());
  const std::set<std::string> known(street_list.begin(), street_list.end());
  TStreamDbf table;
  ASSERT_FALSE(table.Open(TString(Table().c_str()), false));
  // Positions once; the loop below only reads, so it counts on each read moving to the next
  // record.
  table.Go(0);

  std::map<std::string, std::uint32_t> phones;
  std::map<std::string, std::uint32_t> streets;
  std::uint32_t without_flat = 0;
  std::uint32_t lettered = 0;
  std::uint32_t ivanov = 0;
  std::uint32_t ivanova = 0;
  // The space at the end keeps "Иванов " from matching "Иванова А.П.", so that the two forms are
  // counted apart.
  const std::string male = Utf8ToDirectoryText("Иванов ");
  const std::string female = Utf8ToDirectoryText("Иванова ");
  for (std::uint32_t r = 0; r < kRecords; ++r) {
    TSubscriber row;
    table.ReadRecord(row.Fields());
    const std::string phone = row.Phone.Data();
    const std::string name = row.Surname.Data();
    const std::string street = row.Street.Data();
    const std::string house = row.House.Data();
    const std::string flat = row.Flat.Data();
    SCOPED_TRACE("record " + std::to_string(r));
    ASSERT_TRUE(IsDigits(phone) && phone.size() >= 5 && phone.size() <= 7 && phone[0] != '0') << phone;
    ASSERT_TRUE(IsNameWithInitials(name)) << name;
    ASSERT_TRUE(known.count(street) == 1) << street;
    ASSERT_TRUE(IsHouse(house)) << house;
    ASSERT_TRUE(flat.empty() || (IsDigits(flat) && flat[0] != '0')) << flat;
    ++phones[phone];
    ++streets[street];
    without_flat += flat.empty();
    lettered += !IsDigits(house);
    ivanov += name.compare(0, male.size(), male) == 0;
    ivanova += name.compare(0, female.size(), female) == 0;
  }

  // Both forms of a surname, private houses, lettered houses.
  EXPECT_GT(ivanov, 100u);
  EXPECT_GT(ivanova, 100u);
  EXPECT_GT(without_flat, kRecords / 20);
  // The maker gives a house no flat with a chance of 5, 25 or 50 percent, depending on the
  // street's rank, so the overall share must fall between these bounds.
  EXPECT_LT(without_flat, kRecords / 2);
  // Counts building numbers such as "12/2" as well as letters; together they are drawn for 12
  // records in 100, far above the bound of 2.
  EXPECT_GT(lettered, kRecords / 50);
  // Some numbers are shared by several records.
  std::uint32_t shared = 0;
  // Adds records, not numbers: a phone that three records have adds 3.
  for (const auto& [phone, count] : phones) shared += count > 1 ? count : 0;
  EXPECT_GT(shared, kRecords / 50);
  // Nearly every street is lived in, and a few are very common.
  EXPECT_GT(streets.size(), known.size() * 9 / 10);
  std::vector<std::uint32_t> counts;
  for (const auto& [street, count] : streets) counts.push_back(count);
  // Sorting through reverse iterators puts the largest count first.
  std::sort(counts.rbegin(), counts.rend());
  EXPECT_GT(counts[0], kRecords / 20);
  // Compares the top street with the median one. Shares fall like 1 / (rank + 2), so among 500
  // streets rank 0 has 1/2 against 1/252 at rank 250, about 126 times as much.
  EXPECT_GT(counts[0], 20 * counts[counts.size() / 2]);
}

TEST_F(SampleDirectoryTest, TheStreetFileHoldsDistinctNamesNotSorted) {
  const std::vector<std::uint8_t> bytes = TestFolder::ReadBytes(StreetFile());
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.back(), 0);
  const std::vector<std::string> streets = Streets(StreetFile());
  EXPECT_GT(streets.size(), 400u);
  EXPECT_LT(streets.size(), 600u);
  EXPECT_EQ(std::set<std::string>(streets.begin(), streets.end()).size(), streets.size());
  // The maker draws a street by its place in the list, the first ones most often, so sorting the
  // list would change which streets are common.
  EXPECT_FALSE(std::is_sorted(streets.begin(), streets.end()));
  for (const std::string& street : streets) {
    EXPECT_FALSE(street.empty());
    // 30 bytes is the width of the table's STREET field.
    EXPECT_LE(street.size(), 30u) << street;
  }
  // The main street comes first.
  EXPECT_EQ(streets.front(), Utf8ToDirectoryText("Ленина ул."));
}

TEST(SampleDirectoryBytesTest, TheSameSeedGivesTheSameBytes) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  struct Made {
    const char* dir;
    std::uint64_t seed;
  };
  const Made made[] = {{"a", 3}, {"b", 3}, {"c", 4}};
  for (const Made& m : made) {
    SampleOptions options;
    options.records = 20000;
    options.seed = m.seed;
    options.date = kDate;
    const std::optional<std::string> error = WriteSampleDirectory(folder.Path(m.dir), options);
    ASSERT_FALSE(error) << error.value_or("");
  }
  const auto bytes = [&](const char* dir, const char* file) {
    return TestFolder::ReadBytes(folder.Path(dir) + "/" + file);
  };
  EXPECT_EQ(bytes("a", "phone.dbf"), bytes("b", "phone.dbf"));
  EXPECT_EQ(bytes("a", "streets.bin"), bytes("b", "streets.bin"));
  EXPECT_NE(bytes("a", "phone.dbf"), bytes("c", "phone.dbf"));
  // Records have a fixed width, so another seed changes the contents but not the length.
  EXPECT_EQ(bytes("a", "phone.dbf").size(), bytes("c", "phone.dbf").size());
  // The city's streets do not depend on the seed.
  EXPECT_EQ(bytes("a", "streets.bin"), bytes("c", "streets.bin"));
}

TEST(SampleDirectoryBytesTest, WithoutADateTheHeaderHasToday) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  SampleOptions options;
  options.records = 10;
  // Today is taken before and after the run, so that a midnight between them does not fail the
  // test.
  const std::vector<std::uint8_t> before = TodayBytes();
  const std::optional<std::string> error = WriteSampleDirectory(folder.Path("d"), options);
  ASSERT_FALSE(error) << error.value_or("");
  const std::vector<std::uint8_t> after = TodayBytes();
  const std::vector<std::uint8_t> bytes = TestFolder::ReadBytes(folder.Path("d/phone.dbf"));
  ASSERT_GT(bytes.size(), 4u);
  const std::vector<std::uint8_t> date(bytes.begin() + 1, bytes.begin() + 4);
  EXPECT_TRUE(date == before || date == after);
}

TEST(SampleDirectoryBytesTest, AnEmptyTableIsWhole) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  SampleOptions options;
  options.records = 0;
  const std::optional<std::string> error = WriteSampleDirectory(folder.Path("e"), options);
  ASSERT_FALSE(error) << error.value_or("");
  TStreamDbf table;
  ASSERT_FALSE(table.Open(TString(folder.Path("e/phone.dbf").c_str()), false));
  EXPECT_EQ(table.RecordCount, 0u);
  EXPECT_EQ(table.Fields.Count, 5u);
  table.Close();  // a held file keeps out every reader on Windows
  // Only the 193 header bytes and the end byte remain.
  EXPECT_EQ(TestFolder::ReadBytes(folder.Path("e/phone.dbf")).size(), kHeaderLength + 1);
}

TEST(SampleDirectoryBytesTest, FailuresNameTheFile) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  ASSERT_TRUE(TestFolder::WriteBytes(folder.Path("plain"), {'x'}));
  struct Case {
    const char* name;
    std::string dir;
    std::uint32_t records;
    std::string in;
  };
  // The first case is one record over the limit; 50000000 records of 79 bytes come to 3950000194
  // bytes with header and end byte, still below 4 GiB. The other two expect the path in the
  // system's form, as the reasons give it.
  const Case cases[] = {
      {"too many records", folder.Path("big"), kMaxSampleRecords + 1, "4 GiB"},
      {"a file where the folder should be", folder.Path("plain"), 10, SystemPath(folder.Path("plain"))},
      {"a folder inside a file", folder.Path("plain/sub"), 10, SystemPath(folder.Path("plain/sub"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleOptions options;
    options.records = c.records;
    const std::string error = WriteSampleDirectory(c.dir, options).value_or("");
    EXPECT_NE(error, "");
    EXPECT_NE(error.find(c.in), std::string::npos) << error;
  }
}

// A folder that takes no new file (here one whose hidden names every open
// refuses) is named as what failed, not the table that was to be made in it.
TEST(SampleDirectoryBytesTest, AFolderThatTakesNoNewFileIsNamed) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  const std::string dir = SystemPath(folder.Path("city"));
  FaultyFileSystem faults;
  // Matches by the start of the path, so it reaches the dot names in the folder but not phone.dbf
  // itself.
  faults.FailOpensOf(dir + kPathSeparator + ".", TFileSystem::kNoAccess);
  SampleOptions options;
  options.records = 10;
  std::optional<std::string> error;
  {
    TFileSystemOverride use(faults);
    error = WriteSampleDirectory(folder.Path("city"), options);
  }
  // The words are "cannot be written", which go with a failed path other than the table's own; had
  // the table been blamed, they would be "cannot be created".
  EXPECT_EQ(error.value_or(""),
            dir + ": cannot be written: " +
                TStreamFile::ErrorText(SystemFileSystem().ErrorOf(TFileSystem::kNoAccess)).Data());
  EXPECT_FALSE(TestFolder::Exists(folder.Path("city/phone.dbf")));
}
