/*
 * Checks that a subscriber's named members, Value and Fields all reach the same strings. Addresses
 * are compared where identity matters, since equal texts alone would not tell a shared string from
 * a copy.
 */
#include "directory/TSubscriber.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

TEST(TSubscriberTest, StartsWithFiveEmptyStrings) {
  TSubscriber entry;
  for (const TString& field : entry.Fields()) EXPECT_STREQ(field.Data(), "");
}

TEST(TSubscriberTest, ValueGivesTheFieldOfItsIndex) {
  TSubscriber entry;
  TString* named[] = {&entry.Phone, &entry.Surname, &entry.Street, &entry.House, &entry.Flat};
  for (std::uint32_t i = 0; i < TSubscriber::kFieldCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(&entry.Value(i), named[i]);
    EXPECT_EQ(&entry.Value(i), &entry.Fields()[i]);
  }
}

TEST(TSubscriberTest, AnyOtherIndexGivesPhone) {
  TSubscriber entry;
  // 5 is the first index past the fields; the two largest would turn negative if the index were
  // ever compared as signed.
  for (std::uint32_t index : {5u, 6u, 255u, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(&entry.Value(index), &entry.Phone);
  }
}

TEST(TSubscriberTest, ValueIsWritableAndFieldsSeeTheChange) {
  TSubscriber entry;
  const char* texts[] = {"  123456", "\xC8\xE2\xE0\xED\xEE\xE2", "Main", "12", "7"};
  for (std::uint32_t i = 0; i < TSubscriber::kFieldCount; ++i) entry.Value(i).Assign(texts[i]);
  // The const reference picks the const overload of Fields.
  const TSubscriber& view = entry;
  for (std::uint32_t i = 0; i < TSubscriber::kFieldCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(view.Fields()[i].Data(), texts[i]);
  }
}
