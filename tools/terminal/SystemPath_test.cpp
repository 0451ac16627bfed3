/*
 * Runs a table of paths through SystemPath; every row holds the results for both systems, and the
 * preprocessor picks the column to compare, so a build checks its own system's form. Backslashes
 * already in a path stay as they are.
 */
#include "tools/terminal/SystemPath.h"

#include <gtest/gtest.h>

TEST(SystemPathTest, WritesTheSystemsSeparator) {
  struct Case {
    const char* path;
    const char* posix;    // as POSIX shows it
    const char* windows;  // as Windows shows it
  };
  const Case cases[] = {
      {"нет_такой/phone.dbf", "нет_такой/phone.dbf", "нет_такой\\phone.dbf"},
      {"C:/Справочник/phone.dbf", "C:/Справочник/phone.dbf", "C:\\Справочник\\phone.dbf"},
      {"D:\\a/b", "D:\\a/b", "D:\\a\\b"},
      {"//server/share/", "//server/share/", "\\\\server\\share\\"},
      {"phone.dbf", "phone.dbf", "phone.dbf"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
#ifdef _WIN32
    EXPECT_EQ(SystemPath(c.path), c.windows);
#else
    EXPECT_EQ(SystemPath(c.path), c.posix);
#endif
  }
}
