// The lookup's folder without -C: the directory's folder as the menu's
// launcher chooses it (ZORGUL_DIRECTORY, else the configuration file's first
// line, else on Windows the installer's folder, else the current folder), -C
// before all of them, and a failure that
// names which rule chose the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "stream/DbfWriter.h"
#include "testing/ChildProcess.h"
#include "testing/TestFolder.h"
#include "tools/sample/SampleDirectory.h"
#include "tools/terminal/SystemPath.h"
#include "tools/terminal/TextEncoding.h"

namespace {

// Runs the lookup program as a child process and judges from its output and exit status which
// folder it chose. Both tests lay out folders under a temporary root, then walk a table of cases
// that differ in arguments and environment, with the child started in the same current folder
// throughout. A successful run is told by the phone at the start of its output, a failing one by
// pieces of its message.
const std::string kProgram = ZORGUL_FIND_BINARY;

// Where a user's configuration file lies: on Windows in the application-data
// folder under the product's name, elsewhere under XDG_CONFIG_HOME.
#ifdef _WIN32
const std::string kConfigVariable = "APPDATA=";
const std::string kConfigFile = "/Зоргуль/directory";
#else
const std::string kConfigVariable = "XDG_CONFIG_HOME=";
// Begins with a slash because it is appended to the folder that the variable names: <root>/config
// becomes <root>/config/zorgul/directory.
const std::string kConfigFile = "/zorgul/directory";
#endif

// A table of one subscriber, whose phone tells the folders apart.
bool WriteTable(const std::string& folder, const std::string& phone) {
  // A folder that could not be made is not reported here: the write that follows fails in it, and
  // that result is returned.
  std::error_code ignored;
  std::filesystem::create_directories(TestFolder::Utf8Path(folder), ignored);
  DbfWriter writer(SampleFields());
  writer.RightAlign(0);
  // The values stand in the order of SampleFields. All but the phone are the same in each table,
  // so one search for the name finds a row in whichever folder is read.
  writer.Add({phone, Utf8ToDirectoryText("Орлов И.И."), Utf8ToDirectoryText("Мира"), "1", "2"});
  return writer.WriteTo(folder + "/phone.dbf");
}

// The parent folders are made first, since a configuration file lies deeper than the folder that
// its variable names.
bool WriteText(const std::string& path, const std::string& text) {
  std::error_code ignored;
  std::filesystem::create_directories(TestFolder::Utf8Path(path).parent_path(), ignored);
  return TestFolder::WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// All four folders hold a usable table, so a wrong choice shows as another folder's phone and not
// as a failed run.
TEST(ZorgulFindFolderTest, WithoutCTheLaunchersRulesChooseTheFolder) {
  TestFolder root;
  ASSERT_TRUE(root.Ok());
  const std::string named = root.Path("named");
  const std::string listed = root.Path("listed");
  const std::string given = root.Path("given");
  const std::string current = root.Path("current");
  ASSERT_TRUE(WriteTable(named, "111") && WriteTable(listed, "222") && WriteTable(given, "333") &&
              WriteTable(current, "444"));
  const std::string config = root.Path("config");
  // Only a path: nothing is created there, so the lookup finds no configuration file and goes on
  // to the current folder.
  const std::string empty = root.Path("empty-config");
  ASSERT_TRUE(WriteText(config + kConfigFile, listed + "\n"));

  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string phone;
  };
  // Rules that should lose are set along with the one that should win: the last case names 111 by
  // the variable and 222 by the file, yet expects 333. An empty ZORGUL_DIRECTORY counts as none,
  // which lets the second case reach the file.
  const Case cases[] = {
      {"ZORGUL_DIRECTORY", {}, {"ZORGUL_DIRECTORY=" + named, kConfigVariable + config}, "111"},
      {"the configuration file", {}, {"ZORGUL_DIRECTORY=", kConfigVariable + config}, "222"},
      {"the current folder", {}, {"ZORGUL_DIRECTORY=", kConfigVariable + empty}, "444"},
      {"-C before them all",
       {"-C", given},
       {"ZORGUL_DIRECTORY=" + named, kConfigVariable + config},
       "333"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> env = c.env;
    env.push_back("LC_ALL=C.UTF-8");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--utf8", "--name", "Орлов"});
    const ChildResult run = RunChild(kProgram, args, current, env);
    EXPECT_EQ(run.status, 0) << run.err;
    // With a start position of 0, rfind can match only at the very beginning, so this asks whether
    // the output starts with the phone and the name.
    EXPECT_EQ(run.out.rfind(c.phone + "  Орлов И.И.", 0), 0u) << run.out;
  }
}

TEST(ZorgulFindFolderTest, AFailureNamesTheRuleThatChoseTheFolder) {
  TestFolder root;
  ASSERT_TRUE(root.Ok());
  const std::string missing = root.Path("missing");
  const std::string current = root.Path("current");
  const std::string config = root.Path("config");
  const std::string empty = root.Path("empty-config");
  ASSERT_TRUE(WriteText(config + kConfigFile, missing + "\n"));
  // Written so that the current folder exists, as the child is started in it, but holds no
  // phone.dbf.
  ASSERT_TRUE(WriteText(current + "/note.txt", "no table here"));
  const std::string unusable = root.Path("unusable");
  std::error_code made;
  // Makes a folder where the configuration file should be: the path exists but cannot be read as a
  // file.
  std::filesystem::create_directories(TestFolder::Utf8Path(unusable + kConfigFile), made);
  ASSERT_FALSE(made);

  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    // Pieces that must each occur in standard error. They are looked for separately, so the
    // system's reason between them may vary.
    std::vector<std::string> in;
  };
  // In the last case -C and ZORGUL_DIRECTORY name the same missing folder, so the path cannot tell
  // which was used; only the absence of a rule in the message does.
  const Case cases[] = {
      {"ZORGUL_DIRECTORY",
       {},
       {"ZORGUL_DIRECTORY=" + missing, kConfigVariable + config},
       {SystemPath(missing + "/phone.dbf") + ": cannot be opened",
        "(the folder named by ZORGUL_DIRECTORY)\n"}},
      {"the configuration file",
       {},
       {"ZORGUL_DIRECTORY=", kConfigVariable + config},
       {SystemPath(missing + "/phone.dbf") + ": cannot be opened",
        "(the folder named in " + SystemPath(config + kConfigFile) + ")\n"}},
      {"the current folder",
       {},
       {"ZORGUL_DIRECTORY=", kConfigVariable + empty},
       {SystemPath("/phone.dbf: cannot be opened"),
        "(the current folder; none is named in ZORGUL_DIRECTORY or " + SystemPath(empty + kConfigFile) +
            ")\n"}},
      {"a configuration file that cannot be used",
       {},
       {"ZORGUL_DIRECTORY=", kConfigVariable + unusable},
       {"zorgul-find: the configuration file " + SystemPath(unusable + kConfigFile) + " cannot be read"}},
      {"-C names no rule",
       {"-C", missing},
       {"ZORGUL_DIRECTORY=" + missing},
       {SystemPath(missing + "/phone.dbf") + ": cannot be opened"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> env = c.env;
    env.push_back("LC_ALL=C.UTF-8");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--name", "Орлов"});
    const ChildResult run = RunChild(kProgram, args, current, env);
    // Status 2 sets an error apart from 1, a search that found no rows.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    for (const std::string& part : c.in)
      EXPECT_NE(run.err.find(part), std::string::npos) << part << "\n" << run.err;
    // Only the -C case has arguments of its own. Its folder was given outright, so OpenTable has
    // no origin to add in parentheses.
    if (!c.args.empty()) {
      EXPECT_EQ(run.err.find("(the folder"), std::string::npos) << run.err;
    }
  }
}

}  // namespace
