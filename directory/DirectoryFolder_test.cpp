/*
 * Checks which folder is chosen, where the configuration file is looked for and how its bytes are
 * read. The path tests call DirectoryConfigPath alone. The choice tests hand ChooseDirectoryFolder
 * a made-up environment and a StagedReader, so that both the answer and the lookups behind it can
 * be compared without touching a disk. The ReadDirectoryConfigFile tests use real entries in a
 * TestFolder, and the last test joins the process's own environment to that real reader. The
 * tables run case by case under SCOPED_TRACE, so a failure names its case.
 */
#include "directory/DirectoryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/TestFolder.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using std::string_literals::operator""s;

// A reader that gives one outcome for every path and notes the paths asked
// for, so that a test sees whether and where the file was looked up.
struct StagedReader {
  // The outcome as staged, whole; the reader hands out a copy cut to the limit it is given.
  TDirectoryConfigRead file;
  // One entry per call, in order, so an empty list proves that the file was not looked up at all.
  std::vector<std::string> asked;

  // The returned function keeps a pointer to this object, so the StagedReader must stay alive and
  // in place for as long as the function may be called. The tests hold it as a local beside the
  // call.
  TDirectoryConfigReader Reader() {
    return [this](const std::string& path, std::size_t limit) {
      asked.push_back(path);
      // Cutting a copy leaves the staged file whole, so a second call would see the same bytes.
      TDirectoryConfigRead result = file;
      // Holds the reader to the limit it is given, as ReadDirectoryConfigFile does: of a 10 MB
      // line the choice sees only as many bytes as it asked for, and must still recognise the line
      // as too long.
      if (result.bytes.size() > limit) result.bytes.resize(limit);
      return result;
    };
  }
};

// A successful read; an empty string stands for a file that exists and has no bytes, which is a
// different outcome from Absent() although both end up naming no folder.
TDirectoryConfigRead Holding(const std::string& bytes) {
  return {TDirectoryConfigRead::kRead, bytes, {}};
}
TDirectoryConfigRead Absent() { return {TDirectoryConfigRead::kAbsent, {}, {}}; }

// The fields are filled by position: ZORGUL_DIRECTORY, XDG_CONFIG_HOME, home, current folder,
// application data, installed folder. The last two are empty, so the file's path becomes
// /x/config/zorgul/directory and the last resort is /cur. Reordering the struct's strings would
// still compile and quietly change what these tests stage.
TDirectoryFolderEnvironment Environment(const std::string& zorgul_directory) {
  return {zorgul_directory, "/x/config", "/h", "/cur", "", ""};
}

// Turns the source into text so that a failed EXPECT_STREQ prints words instead of a bare number.
// The switch has no default, which lets a compiler warn when a new source is missing here.
const char* SourceName(TDirectoryFolderSource source) {
  switch (source) {
    case TDirectoryFolderSource::kEnvironment: return "environment";
    case TDirectoryFolderSource::kConfigFile: return "file";
    case TDirectoryFolderSource::kInstalledFolder: return "installed";
    case TDirectoryFolderSource::kCurrentFolder: return "current";
  }
  // Reached only by a value that is none of the sources above.
  return "?";
}

}  // namespace

// The application-data folder is empty here, so the path comes from XDG_CONFIG_HOME if that is
// absolute, else from .config under the home folder, else it is empty, which means that there is
// no file to look for.
TEST(DirectoryConfigPathTest, FollowsXdgConfigHomeThenHome) {
  struct Case {
    const char* name;
    std::string xdg, home, path;
  };
  // A slash at the end must not be doubled: /x/config/ gives the same path as /x/config. The
  // relative value "config" is not resolved against /cur but passed over, so with the home /h the
  // result is /h/.config/zorgul/directory, and without a home it is empty.
  const Case cases[] = {
      {"XDG_CONFIG_HOME absolute", "/x/config", "/h", "/x/config/zorgul/directory"},
      {"XDG_CONFIG_HOME with a slash at its end", "/x/config/", "/h", "/x/config/zorgul/directory"},
      {"XDG_CONFIG_HOME unset", "", "/h", "/h/.config/zorgul/directory"},
      {"a relative XDG_CONFIG_HOME counts as unset", "config", "/h", "/h/.config/zorgul/directory"},
      {"neither: no file", "", "", ""},
      {"a relative XDG_CONFIG_HOME and no HOME", "config", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DirectoryConfigPath({"", c.xdg, c.home, "/cur", "", ""}), c.path);
  }
}

// On Windows the file lies in the user's application-data folder, as
// Windows programs keep their settings, and XDG_CONFIG_HOME plays no part.
TEST(DirectoryConfigPathTest, TheApplicationDataFolderComesFirst) {
  struct Case {
    const char* name;
    std::string app_data, path;
  };
  const Case cases[] = {
      {"a Windows path", "C:\\Users\\Ира\\AppData\\Roaming",
       "C:\\Users\\Ира\\AppData\\Roaming\\Зоргуль\\directory"},
      {"with a backslash at its end", "C:\\Data\\", "C:\\Data\\Зоргуль\\directory"},
      {"written with slashes", "C:/Data", "C:/Data/Зоргуль/directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // XDG_CONFIG_HOME and the home folder are both set and usable, so a right answer shows that
    // the application-data folder wins over them and not merely that it is the one left.
    EXPECT_EQ(DirectoryConfigPath({"", "/x/config", "C:\\Users\\Ира", "/cur", c.app_data, ""}), c.path);
  }
}

// The installer's folder (the MSI's DATADIR) comes after the user's own
// choices and before the current folder; a configuration file that cannot
// be used still stops the choice, so that a fault in it is never hidden by
// the installer's folder.
TEST(ChooseDirectoryFolderTest, TheInstallersFolderComesAfterTheUsersChoices) {
  struct Case {
    const char* name;
    std::string zorgul_directory;
    TDirectoryConfigRead file;
    std::string installed;
    TDirectoryFolderSource source;
    std::string folder;
    TDirectoryConfigProblem problem;
  };
  const std::string data = "C:\\ProgramData\\Зоргуль";
  // The cases go down the order of the sources, taking one away at a time. The last separator is
  // dropped from the installer's folder, except in D:\, because D: without it means the current
  // folder of that drive on Windows.
  const Case cases[] = {
      {"ZORGUL_DIRECTORY first", "D:\\env", Holding("D:\\listed\r\n"), data,
       TDirectoryFolderSource::kEnvironment, "D:\\env", TDirectoryConfigProblem::kNone},
      {"then the user's file", "", Holding("D:\\listed\r\n"), data, TDirectoryFolderSource::kConfigFile,
       "D:\\listed", TDirectoryConfigProblem::kNone},
      {"then the installer's folder", "", Absent(), data, TDirectoryFolderSource::kInstalledFolder, data,
       TDirectoryConfigProblem::kNone},
      {"an empty file names none", "", Holding(""), data, TDirectoryFolderSource::kInstalledFolder, data,
       TDirectoryConfigProblem::kNone},
      {"the installer's separator at its end dropped", "", Absent(), data + "\\",
       TDirectoryFolderSource::kInstalledFolder, data, TDirectoryConfigProblem::kNone},
      {"a drive's root kept", "", Absent(), "D:\\", TDirectoryFolderSource::kInstalledFolder, "D:\\",
       TDirectoryConfigProblem::kNone},
      {"no installer: the current folder", "", Absent(), "", TDirectoryFolderSource::kCurrentFolder,
       "/cur", TDirectoryConfigProblem::kNone},
      {"a file that cannot be used stops before it",
       "",
       {TDirectoryConfigRead::kFailed, {}, "Access is denied"},
       data,
       TDirectoryFolderSource::kConfigFile,
       "",
       TDirectoryConfigProblem::kUnreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StagedReader reader{c.file, {}};
    TDirectoryFolderEnvironment environment = Environment(c.zorgul_directory);
    // Environment() leaves this field empty, so each case sets its own, and an empty string stands
    // for a machine without the installer's value.
    environment.installed_folder = c.installed;
    const TDirectoryFolderChoice choice = ChooseDirectoryFolder(environment, reader.Reader());
    EXPECT_STREQ(SourceName(choice.source), SourceName(c.source));
    // In the failing case the source stays the file and the folder is empty, even though the
    // installer's folder was there to be taken.
    EXPECT_EQ(choice.folder, c.folder);
    EXPECT_EQ(choice.problem, c.problem);
  }
}

// A relative line is taken from the home folder, joined as the home folder
// is written: with backslashes to a Windows profile.
TEST(ChooseDirectoryFolderTest, ARelativeLineJoinsAWindowsHomeWithBackslashes) {
  // The line holds a slash of its own, which must come out as a backslash too: Справочник/2026
  // becomes C:\Users\Ира\Справочник\2026. The file is found in the application-data folder, but
  // its line is joined to the home folder.
  StagedReader reader{Holding("Справочник/2026\r\n"), {}};
  const TDirectoryFolderEnvironment environment{
      "", "", "C:\\Users\\Ира", "C:\\cur", "C:\\Users\\Ира\\AppData\\Roaming", ""};
  const TDirectoryFolderChoice choice = ChooseDirectoryFolder(environment, reader.Reader());
  EXPECT_STREQ(SourceName(choice.source), "file");
  EXPECT_EQ(choice.folder, "C:\\Users\\Ира\\Справочник\\2026");
  // Stops the test here if nothing was asked, since the next line reads the first entry.
  ASSERT_EQ(reader.asked.size(), 1u);
  EXPECT_EQ(reader.asked[0], "C:\\Users\\Ира\\AppData\\Roaming\\Зоргуль\\directory");
}

// Walks through the environment, the file and the current folder, and through the ways a first
// line is trimmed and resolved. None of these cases is a fault, so each expects kNone.
TEST(ChooseDirectoryFolderTest, TakesTheFirstSourceThatNamesAFolder) {
  struct Case {
    const char* name;
    std::string zorgul_directory;
    TDirectoryConfigRead file;
    TDirectoryFolderSource source;
    std::string folder;
  };
  // Only the first line counts: a blank one followed by /abs leads to /cur, not to /abs. A
  // byte-order mark at the start and blanks or a CR at the end are dropped, while a space inside
  // stays. The home folder replaces ~ only when it stands alone or before a slash, so ~/dir gives
  // /h/dir, but ~user is a plain name and gives /h/~user. A relative ZORGUL_DIRECTORY is left as
  // written, unlike a relative line, which is joined to the home folder.
  const Case cases[] = {
      {"environment first", "/env", Holding("/abs\n"), TDirectoryFolderSource::kEnvironment, "/env"},
      {"a relative ZORGUL_DIRECTORY stays as it is", "rel/dir", Absent(),
       TDirectoryFolderSource::kEnvironment, "rel/dir"},
      {"\"-\" is a folder of that name", "-", Absent(), TDirectoryFolderSource::kEnvironment, "-"},
      {"file, absolute line", "", Holding("/abs\nsecond line\n"), TDirectoryFolderSource::kConfigFile,
       "/abs"},
      {"file, ~ and a CR", "", Holding("~/dir\r\n"), TDirectoryFolderSource::kConfigFile, "/h/dir"},
      {"file, ~ alone", "", Holding("~\n"), TDirectoryFolderSource::kConfigFile, "/h"},
      {"file, ~user is a relative name", "", Holding("~user"), TDirectoryFolderSource::kConfigFile,
       "/h/~user"},
      {"file, relative to home, no line end", "", Holding("dir"), TDirectoryFolderSource::kConfigFile,
       "/h/dir"},
      {"file, a byte-order mark and blanks dropped", "", Holding("\xEF\xBB\xBF/abs \t \r\n"),
       TDirectoryFolderSource::kConfigFile, "/abs"},
      {"file, a space inside kept", "", Holding("/space dir\n"), TDirectoryFolderSource::kConfigFile,
       "/space dir"},
      {"file, Cyrillic kept", "", Holding("/\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0\n"),
       TDirectoryFolderSource::kConfigFile, "/\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0"},
      {"file, a blank first line names none", "", Holding(" \r\n/abs\n"),
       TDirectoryFolderSource::kCurrentFolder, "/cur"},
      {"file, a mark alone names none", "", Holding("\xEF\xBB\xBF"),
       TDirectoryFolderSource::kCurrentFolder, "/cur"},
      {"empty file", "", Holding(""), TDirectoryFolderSource::kCurrentFolder, "/cur"},
      {"no file", "", Absent(), TDirectoryFolderSource::kCurrentFolder, "/cur"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StagedReader reader{c.file, {}};
    const TDirectoryFolderChoice choice =
        ChooseDirectoryFolder(Environment(c.zorgul_directory), reader.Reader());
    EXPECT_STREQ(SourceName(choice.source), SourceName(c.source));
    EXPECT_EQ(choice.folder, c.folder);
    EXPECT_EQ(choice.problem, TDirectoryConfigProblem::kNone);
    // The path is filled in whichever source wins, even when the file was not consulted.
    EXPECT_EQ(choice.config_path, "/x/config/zorgul/directory");
    // The file is not even read when the environment names the folder.
    EXPECT_EQ(reader.asked.size(), c.zorgul_directory.empty() ? 1u : 0u);
  }
}

// A file that is there but unusable must stop the choice with a problem and a message, instead of
// letting it slide on to the current folder.
TEST(ChooseDirectoryFolderTest, AFileThatCannotBeUsedIsNamedNeverTakenForNone) {
  struct Case {
    const char* name;
    TDirectoryConfigRead file;
    TDirectoryConfigProblem problem;
    std::string text;
  };
  const std::string path = "/x/config/zorgul/directory";
  // The line that is one byte too long is a slash and kMaxDirectoryLineBytes letters, 4097 bytes
  // against the 4096 that the message states. The NUL case needs the s suffix: built from a plain
  // literal, the string would end at the NUL and hold just /a, a valid folder.
  const Case cases[] = {
      {"unreadable",
       {TDirectoryConfigRead::kFailed, {}, "Permission denied"},
       TDirectoryConfigProblem::kUnreadable,
       "the configuration file " + path + " cannot be read: Permission denied"},
      {"a pipe",
       {TDirectoryConfigRead::kNotRegular, {}, {}},
       TDirectoryConfigProblem::kNotRegular,
       "the configuration file " + path + " cannot be read: it is not a regular file"},
      {"a 10 MB line", Holding(std::string(10u << 20, 'a')), TDirectoryConfigProblem::kLineTooLong,
       "the configuration file " + path + " names no folder: its first line is longer than 4096 bytes"},
      {"a line one byte too long", Holding("/" + std::string(kMaxDirectoryLineBytes, 'a') + "\n"),
       TDirectoryConfigProblem::kLineTooLong,
       "the configuration file " + path + " names no folder: its first line is longer than 4096 bytes"},
      {"a NUL byte", Holding("/a\0b\n"s), TDirectoryConfigProblem::kNulByte,
       "the configuration file " + path + " names no folder: its first line holds a NUL byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StagedReader reader{c.file, {}};
    const TDirectoryFolderChoice choice = ChooseDirectoryFolder(Environment(""), reader.Reader());
    // The source still says file, so that a caller can tell whose fault it is, and the folder
    // stays empty although /cur was at hand.
    EXPECT_STREQ(SourceName(choice.source), "file");
    EXPECT_EQ(choice.problem, c.problem);
    EXPECT_EQ(choice.folder, "");
    EXPECT_EQ(DirectoryConfigProblemText(choice), c.text);
  }
}

// The other side of the limit: a slash and 4095 letters make exactly 4096 bytes, which is still
// accepted. The mark, 200 blanks and the CR LF bring the raw line to 4301 bytes, so measuring
// before trimming would wrongly refuse it.
TEST(ChooseDirectoryFolderTest, TheLongestLineIsAFolder) {
  const std::string longest = "/" + std::string(kMaxDirectoryLineBytes - 1, 'a');
  // With a mark before it and blanks after it, which do not count.
  StagedReader reader{Holding("\xEF\xBB\xBF" + longest + std::string(200, ' ') + "\r\n"), {}};
  const TDirectoryFolderChoice choice = ChooseDirectoryFolder(Environment(""), reader.Reader());
  EXPECT_EQ(choice.problem, TDirectoryConfigProblem::kNone);
  EXPECT_EQ(choice.folder, longest);
}

// With every field empty there is no path to ask for, so the staged /abs must not turn up. The
// current folder is unknown as well, and the choice falls back to a single dot.
TEST(ChooseDirectoryFolderTest, WithoutHomeNoFileIsLookedFor) {
  StagedReader reader{Holding("/abs\n"), {}};
  const TDirectoryFolderChoice choice = ChooseDirectoryFolder({"", "", "", "", "", ""}, reader.Reader());
  EXPECT_TRUE(reader.asked.empty());
  EXPECT_STREQ(SourceName(choice.source), "current");
  EXPECT_EQ(choice.folder, ".");
  EXPECT_EQ(choice.config_path, "");
}

TEST(ReadDirectoryConfigFileTest, ReadsAFileAndTellsAbsentFromUnreadable) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  const std::string file = folder.Path("directory");
  ASSERT_TRUE(TestFolder::WriteBytes(file, {'/', 'a', 'b', '\n', '/', 'c', '\n'}));
  std::filesystem::create_directory(TestFolder::Utf8Path(folder.Path("a folder")));

  // A limit of 5 cuts the 7 bytes inside the second line. That is an ordinary read and not an
  // error, so a caller has to judge from the length whether more may follow.
  TDirectoryConfigRead read = ReadDirectoryConfigFile(file, 5);
  EXPECT_EQ(read.result, TDirectoryConfigRead::kRead);
  EXPECT_EQ(read.bytes, "/ab\n/");
  read = ReadDirectoryConfigFile(file, 100);
  EXPECT_EQ(read.bytes, "/ab\n/c\n");

  read = ReadDirectoryConfigFile(folder.Path("none"), 100);
  EXPECT_EQ(read.result, TDirectoryConfigRead::kAbsent);
  read = ReadDirectoryConfigFile(folder.Path("a folder"), 100);
  // A folder in the file's place counts as a failure and not as absence, so a choice made from it
  // would stop instead of passing to the next source. The reason must be there, but its wording is
  // not compared.
  EXPECT_EQ(read.result, TDirectoryConfigRead::kFailed);
  EXPECT_NE(read.reason, "");
}

#ifndef _WIN32
// These entries need mkfifo and symlink, so the test is built only where those exist.
TEST(ReadDirectoryConfigFileTest, RefusesAPipeAndALoopWithTheirReasons) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  const std::string pipe = folder.Path("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Would wait for a writer forever if it were read.
  EXPECT_EQ(ReadDirectoryConfigFile(pipe, 100).result, TDirectoryConfigRead::kNotRegular);

  const std::string loop = folder.Path("loop");
  // The link points to itself, so resolving it can never reach a file. The name does exist,
  // though, and the result has to be a failure with a reason rather than kAbsent.
  ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
  const TDirectoryConfigRead read = ReadDirectoryConfigFile(loop, 100);
  EXPECT_EQ(read.result, TDirectoryConfigRead::kFailed);
  EXPECT_NE(read.reason, "");
}
#endif

// Runs the choice with the real reader on a real file, starting from what the process itself
// reports.
TEST(ChooseDirectoryFolderTest, TheProcessFormReadsTheRealFile) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  ASSERT_TRUE(std::filesystem::create_directories(TestFolder::Utf8Path(folder.Path("zorgul"))));
  ASSERT_TRUE(TestFolder::WriteBytes(folder.Path("zorgul/directory"), {'/', 'd', '\r', '\n'}));
  TDirectoryFolderEnvironment environment = ProcessDirectoryFolderEnvironment();
  EXPECT_NE(environment.current_folder, "");
  // The machine running the test may set any of these. ZORGUL_DIRECTORY would win outright and an
  // application-data folder would move the file's path, so they are emptied before XDG_CONFIG_HOME
  // is pointed at the test's folder.
  environment.zorgul_directory.clear();
  environment.app_data.clear();
  environment.installed_folder.clear();
  environment.xdg_config_home = folder.Path("");
  const TDirectoryFolderChoice choice = ChooseDirectoryFolder(environment, ReadDirectoryConfigFile);
  EXPECT_STREQ(SourceName(choice.source), "file");
  EXPECT_EQ(choice.config_path, folder.Path("zorgul/directory"));
  // The file holds /d and a CR LF, and both bytes of the line end must be gone.
  EXPECT_EQ(choice.folder, "/d");
}
