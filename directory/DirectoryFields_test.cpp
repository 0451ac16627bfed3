/*
 * Checks the field table against a second, handwritten copy of its user-visible values, then the
 * functions that search the table or make text from it. The copy is matched to the table by index,
 * so both must keep the field order of TSubscriber. A changed name, title or width therefore fails
 * here until the copy is changed as well.
 */
#include "directory/DirectoryFields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

namespace {

// What a user sees of each field, written out: the lookup's option and
// column name, the list column's title and width, and the sample table's
// field. A field added to the table fails the build here until its row is
// written too.
struct Seen {
  const char* option;
  const char* title;
  int column_width;
  const char* dbf_name;
  std::uint8_t width;
  bool right_aligned;
};
// Row i describes field i; swapping two rows here fails the comparison even when their values are
// right.
constexpr Seen kSeen[] = {
    {"phone", "Телефон", 64, "PHONE", 8, true},    {"name", "Фамилия И.О.", 128, "NAME", 30, false},
    {"street", "Улица", 192, "STREET", 30, false}, {"house", "Дом", 64, "HOUSE", 5, false},
    {"flat", "Квартира", 64, "FLAT", 5, false},
};
static_assert(std::size(kSeen) == TSubscriber::kFieldCount);

}  // namespace

TEST(DirectoryFieldsTest, EachFieldIsNamedAndShownAsTheUserKnowsIt) {
  for (std::uint32_t i = 0; i < TSubscriber::kFieldCount; ++i) {
    SCOPED_TRACE(kSeen[i].option);
    const DirectoryField& field = kDirectoryFields[i];
    // Compares the characters; comparing the pointers would say nothing about the text.
    EXPECT_STREQ(field.option, kSeen[i].option);
    EXPECT_STREQ(field.title, kSeen[i].title);
    EXPECT_EQ(field.column_width, kSeen[i].column_width);
    EXPECT_STREQ(field.dbf_name, kSeen[i].dbf_name);
    EXPECT_EQ(field.width, kSeen[i].width);
    EXPECT_EQ(field.right_aligned, kSeen[i].right_aligned);
  }
}

TEST(DirectoryFieldsTest, KeysNameTheSubscribersFields) {
  TSubscriber entry;
  // The members stand in the order of the field indexes, since the loop pairs named[i] with the
  // key of entry i.
  const TString* named[] = {&entry.Phone, &entry.Surname, &entry.Street, &entry.House, &entry.Flat};
  static_assert(std::size(named) == TSubscriber::kFieldCount);
  for (std::uint32_t i = 0; i < TSubscriber::kFieldCount; ++i) {
    SCOPED_TRACE(kDirectoryFields[i].option);
    // Compares addresses, so the key must reach that very member; two fields with equal text could
    // not pass for each other.
    EXPECT_EQ(&entry.Value(kDirectoryFields[i].key), named[i]);
  }
}

TEST(DirectoryFieldsTest, FieldOfOptionFindsOnlyTheExactName) {
  struct Case {
    const char* name;
    std::uint32_t field;
  };
  // kFieldCount is one past the last field index, so as a result it means that no field has the
  // name.
  const Case cases[] = {
      {"phone", TSubscriber::kPhone},
      {"name", TSubscriber::kSurname},
      {"street", TSubscriber::kStreet},
      {"house", TSubscriber::kHouse},
      {"flat", TSubscriber::kFlat},
      {"", TSubscriber::kFieldCount},
      {"Phone", TSubscriber::kFieldCount},  // case counts
      {"phon", TSubscriber::kFieldCount},   // no abbreviation
      {"phones", TSubscriber::kFieldCount},
      {"surname", TSubscriber::kFieldCount},  // the lookup calls it name
      {"--phone", TSubscriber::kFieldCount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FieldOfOption(c.name), c.field);
  }
}

TEST(DirectoryFieldsTest, FieldNamesListsEveryFieldInOrder) {
  // The second argument stands only before the final name: with five fields, the first three gaps
  // get ", " and the fourth gets " or ".
  EXPECT_STREQ(FieldNames(&DirectoryField::option, " or ").Data(), "phone, name, street, house or flat");
  EXPECT_STREQ(FieldNames(&DirectoryField::option, ", ").Data(), "phone, name, street, house, flat");
  EXPECT_STREQ(FieldNames(&DirectoryField::meaning, ", ").Data(),
               "phone, surname with initials, street, house, flat");
}

TEST(DirectoryFieldsTest, FieldCountWordsSpellsTheCount) {
  // A count of 5 takes the word at index 4, so this text must change when a field is added.
  EXPECT_STREQ(FieldCountWords().Data(), "five");
}
