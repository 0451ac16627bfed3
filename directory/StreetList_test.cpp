#include "directory/StreetList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The names SplitStreets gives for the first size bytes of a buffer that holds
// exactly those bytes and nothing after them, so that a read past them would
// show under the address sanitizer.
std::vector<std::string> Split(const std::string& bytes, std::uint32_t size) {
  std::unique_ptr<char[]> exact(new char[size == 0 ? 1 : size]);
  std::memcpy(exact.get(), bytes.data(), size);
  std::vector<std::string> names;
  SplitStreets(exact.get(), size, [&](const char* name) { names.emplace_back(name); });
  return names;
}

std::vector<std::string> Split(const std::string& bytes) {
  return Split(bytes, static_cast<std::uint32_t>(bytes.size()));
}

}  // namespace

TEST(SplitStreetsTest, GivesTheNamesInFileOrder) {
  using std::string_literals::operator""s;
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"empty file", "", {}},
      {"one name", "Oak\0"s, {"Oak"}},
      {"two NULs give an empty name", "A\0\0BC\0\0"s, {"A", "", "BC", ""}},
      {"a lone NUL", "\0"s, {""}},
      {"empty names only", "\0\0\0"s, {"", "", ""}},
      {"Cyrillic unchanged",
       "\xCB\xE5\xED\xE8\xED\xE0\0\xCC\xE8\xF0\xE0\0"s,
       {"\xCB\xE5\xED\xE8\xED\xE0", "\xCC\xE8\xF0\xE0"}},
      {"last name without its NUL", "A\0BC"s, {"A", "BC"}},
      {"only a name without NUL", "Elm"s, {"Elm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Split(c.bytes), c.names);
  }
}

// The entries for a list in one go are the names of the split, each ended
// by its NUL: the same names, a missing last NUL added.
TEST(SplitStreetsTest, TheEntriesInOneGoAreTheNamesOfTheSplit) {
  using std::string_literals::operator""s;
  const std::string files[] = {""s,       "Oak\0"s, "A\0\0BC\0\0"s, "\0"s,
                               "\0\0\0"s, "A\0BC"s, "Elm"s,         "\xCB\xE5\0\xCC"s};
  for (const std::string& file : files) {
    SCOPED_TRACE(testing::PrintToString(file));
    std::string bytes = file;
    const std::string_view entries = StreetEntries(bytes);
    std::string expected;
    for (const std::string& name : Split(file)) expected += name + '\0';
    EXPECT_EQ(std::string(entries), expected);
  }
}

TEST(SplitStreetsTest, UsesOnlyTheBytesThatArrived) {
  using std::string_literals::operator""s;
  const std::string file = "AB\0CD\0EF\0"s;
  struct Case {
    std::uint32_t size;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {0, {}},
      {1, {"A"}},
      {2, {"AB"}},
      {3, {"AB"}},
      {4, {"AB", "C"}},
      {6, {"AB", "CD"}},
      {9, {"AB", "CD", "EF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(Split(file, c.size), c.names);
  }
}

TEST(SplitStreetsTest, ALastNameWithoutNulIsATerminatedCopy) {
  // The buffer's next byte is not a NUL: the name handed on must end anyway.
  const char bytes[] = {'X', '\0', 'Y', 'Z', 'Q', 'Q'};
  std::vector<std::string> names;
  SplitStreets(bytes, 4, [&](const char* name) { names.emplace_back(name); });
  EXPECT_EQ(names, (std::vector<std::string>{"X", "YZ"}));
}
