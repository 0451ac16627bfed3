/*
 * Checks WriteDirectoryConfig on real files in a temporary folder. One test writes twice to the
 * same path and looks for leftovers; the other makes the write fail in two ways and checks that
 * what stood there is still there.
 */
#include "tools/launcher/LaunchConfigFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testing/TestFolder.h"

namespace {

std::string Text(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(WriteDirectoryConfigTest, MakesTheFolderAndReplacesTheFileWhole) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  // Neither config nor zorgul exists yet, so the first write has to make both levels.
  const std::string file = folder.Path("config/zorgul/directory");
  EXPECT_FALSE(WriteDirectoryConfig(file, "/first\n").has_value());
  EXPECT_EQ(Text(TestFolder::ReadBytes(file)), "/first\n");
  EXPECT_FALSE(WriteDirectoryConfig(file, "/second\n").has_value());
  EXPECT_EQ(Text(TestFolder::ReadBytes(file)), "/second\n");
  // No temporary file stays beside it.
  int entries = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(TestFolder::Utf8Path(folder.Path("config/zorgul")))) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST(WriteDirectoryConfigTest, AFailureSaysWhyAndLeavesWhatWasThere) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  // A folder in the file's place, and a file in its folder's place.
  std::filesystem::create_directories(TestFolder::Utf8Path(folder.Path("directory/kept")));
  ASSERT_TRUE(TestFolder::WriteBytes(folder.Path("plain"), {'x'}));
  // A file cannot take the place of a folder. value_or("") turns a success into an empty text, so
  // the check fails both on success and on a failure without a reason.
  EXPECT_NE(WriteDirectoryConfig(folder.Path("directory"), "/a\n").value_or(""), "");
  EXPECT_TRUE(TestFolder::Exists(folder.Path("directory/kept")));
  EXPECT_NE(WriteDirectoryConfig(folder.Path("plain/directory"), "/a\n").value_or(""), "");
  EXPECT_EQ(Text(TestFolder::ReadBytes(folder.Path("plain"))), "x");
}
