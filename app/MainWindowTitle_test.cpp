/*
 * Checks the window title for whole and cut tables against complete UTF-8 literals.
 */
#include "app/MainWindowTitle.h"

#include <gtest/gtest.h>

#include <string>

TEST(MainWindowTitleTest, NamesTheRecordsOfACutTable) {
  struct Case {
    std::uint32_t held;
    std::uint32_t counted;
    const char* title;
  };
  // The counted number, not the held one, picks the last word: 21 and 200001 end in 1 and take
  // "записи", while 11 and 111 leave 11 modulo 100 and take "записей".
  const Case cases[] = {
      {5, 5, "Зоргуль"},
      {0, 0, "Зоргуль"},
      // A file that holds more than its header counts is whole to the search.
      {6, 5, "Зоргуль"},
      {3, 5, "Зоргуль — неполная база: 3 из 5 записей"},
      {0, 1, "Зоргуль — неполная база: 0 из 1 записи"},
      {20, 21, "Зоргуль — неполная база: 20 из 21 записи"},
      {10, 11, "Зоргуль — неполная база: 10 из 11 записей"},
      {110, 111, "Зоргуль — неполная база: 110 из 111 записей"},
      {1000, 200001, "Зоргуль — неполная база: 1000 из 200001 записи"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held << " of " << c.counted);
    // The std::string makes this compare the texts; two char pointers would be compared by
    // address.
    EXPECT_EQ(std::string(MainWindowTitle(c.held, c.counted).Data()), c.title);
  }
}
