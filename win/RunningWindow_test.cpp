#include "win/RunningWindow.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A folder's name is the same in every process, one of its own for every
// folder, and short enough for any system's names (a socket address, a
// mutex, a window property).
TEST(RunningWindowTest, EachFolderHasANameOfItsOwn) {
  const std::string folders[] = {"/home/user/directory", "/home/user/directory/", "/home/user/Directory",
                                 "C:\\DATA\\СПРАВОЧНИК", std::string(4096, 'a'),  ""};
  std::set<std::string> names;
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder.substr(0, 40));
    const std::string name = RunningWindowName(folder);
    EXPECT_EQ(name, RunningWindowName(folder));
    EXPECT_EQ(name.size(), std::string("zorgul-window-").size() + 16);
    EXPECT_EQ(name.rfind("zorgul-window-", 0), 0u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 14), std::string::npos);
    names.insert(name);
  }
  EXPECT_EQ(names.size(), std::size(folders));
}

}  // namespace
