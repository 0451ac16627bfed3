/*
 * Checks the launcher's texts and configuration line as exact strings, each test running a table
 * of cases under SCOPED_TRACE so that a failure names its case. The folder checks run on real
 * folders made under a temporary one, while the message and configuration-line tables pass in
 * made-up paths. The Russian expectations hold only in the Russian locale and catalogue that the
 * test program sets up before any test; the last test switches to the C locale for its own
 * duration.
 */
#include "tools/launcher/LaunchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testing/TestFolder.h"
#include "tools/launcher/testing/LaunchTestLocale.h"

namespace {

// A folder in the test's folder with the files named (a name ending in "/"
// is made a folder instead).
std::string MakeDirectory(const TestFolder& base, const std::string& name,
                          const std::vector<std::string>& files) {
  // The folder is made before the loop, so an empty list of files still leaves an existing, empty
  // folder: the "neither" case needs that to differ from a missing one.
  std::string folder = base.Path(name);
  std::filesystem::create_directories(TestFolder::Utf8Path(folder));
  for (const std::string& file : files) {
    const std::string path = folder + "/";
    // back() on an empty string is undefined, so the emptiness test has to come first.
    if (!file.empty() && file.back() == '/') {
      std::filesystem::create_directories(TestFolder::Utf8Path(path + file));
    } else {
      // The files are made with no bytes, and the "both files" cases still expect no fault:
      // presence and kind count here, not content.
      TestFolder::WriteBytes(path + file, {});
    }
  }
  return folder;
}

}  // namespace

TEST(FolderFaultTest, NamesWhatTheFolderLacks) {
  TestFolder base;
  ASSERT_TRUE(base.Ok());
  // An ordinary file at the path of the last case, which must be told apart from a path where
  // nothing exists.
  TestFolder::WriteBytes(base.Path("a file"), {});
  struct Case {
    const char* name;
    std::string folder;
    std::string fault;
  };
  // Every folder is made while this table is built, before the first check. Each has its own name,
  // since a shared one would gather the files of several cases and hide what is lacking. An empty
  // fault stands for a usable folder.
  const Case cases[] = {
      {"both files", MakeDirectory(base, "whole", {"phone.dbf", "streets.bin"}), ""},
      {"a space and Cyrillic in the name",
       MakeDirectory(base, "папка с пробелом", {"phone.dbf", "streets.bin"}), ""},
      {"no street list", MakeDirectory(base, "half", {"phone.dbf"}),
       "В папке справочника нет файла streets.bin"},
      {"no table", MakeDirectory(base, "other half", {"streets.bin"}),
       "В папке справочника нет файла phone.dbf"},
      {"neither", MakeDirectory(base, "empty", {}),
       "В папке справочника нет файлов phone.dbf и streets.bin"},
      {"a folder in a file's place", MakeDirectory(base, "folders", {"phone.dbf/", "streets.bin"}),
       "В папке справочника нет файла phone.dbf"},
      {"no such folder", base.Path("missing"), "Папки справочника нет"},
      {"a file, not a folder", base.Path("a file"), "Папку справочника не открыть: это не папка"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> fault = FolderFault(c.folder);
    // Checked apart from the text, because value_or("") below would let a fault with empty words
    // pass for no fault.
    EXPECT_EQ(fault.has_value(), !c.fault.empty());
    EXPECT_EQ(fault.value_or(""), c.fault);
  }
}

TEST(LaunchFaultTextTest, SaysTheFaultTheFolderAndWhereItCameFrom) {
  const std::string fault = "В папке справочника нет файла streets.bin";
  struct Case {
    const char* name;
    TDirectoryFolderChoice choice;
    std::string text;
  };
  const std::string file = "/h/.config/zorgul/directory";
  // All cases are given the same folder fault, but only those with kNone expect it in the text,
  // followed by the folder and by what named it. The others expect the configuration file's own
  // problem and its path instead, so the fault passed in must not leak into them. The system's
  // reason, "Is a directory", appears in brackets only for kUnreadable.
  const Case cases[] = {
      {"environment",
       {TDirectoryFolderSource::kEnvironment, "/env", file, TDirectoryConfigProblem::kNone, ""},
       fault + ":\n/env\n\nЭту папку назвала переменная окружения ZORGUL_DIRECTORY."},
      {"configuration file",
       {TDirectoryFolderSource::kConfigFile, "/abs", file, TDirectoryConfigProblem::kNone, ""},
       fault + ":\n/abs\n\nЭту папку назвал файл настройки " + file + "."},
      {"current folder",
       {TDirectoryFolderSource::kCurrentFolder, "/cur", file, TDirectoryConfigProblem::kNone, ""},
       fault +
           ":\n/cur\n\nЭто текущая папка: другую не назвали ни переменная окружения "
           "ZORGUL_DIRECTORY, ни файл настройки " +
           file + "."},
      {"unreadable file",
       {TDirectoryFolderSource::kConfigFile, "", file, TDirectoryConfigProblem::kUnreadable,
        "Is a directory"},
       "Файл настройки не прочесть (Is a directory):\n" + file +
           "\n\nВ его первой строке записана папка справочника."},
      {"a pipe",
       {TDirectoryFolderSource::kConfigFile, "", file, TDirectoryConfigProblem::kNotRegular, ""},
       "Файл настройки не прочесть: это не обычный файл:\n" + file +
           "\n\nВ его первой строке записана папка справочника."},
      {"a huge line",
       {TDirectoryFolderSource::kConfigFile, "", file, TDirectoryConfigProblem::kLineTooLong, ""},
       "Первая строка файла настройки длиннее 4096 байт, это не имя папки:\n" + file},
      {"a NUL byte",
       {TDirectoryFolderSource::kConfigFile, "", file, TDirectoryConfigProblem::kNulByte, ""},
       "В первой строке файла настройки есть нулевой байт, это не имя папки:\n" + file},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LaunchFaultText(c.choice, fault), c.text);
  }
}

TEST(DirectoryConfigTextTest, WritesOnlyWhatTheReaderGivesBack) {
  struct Case {
    const char* name;
    std::string folder;
    std::string line;  // empty when refused
  };
  // Slash, drive and share paths are all expected to be accepted, whatever system runs the test;
  // "C:dir" is refused because no separator follows the colon. The last folder is a slash plus
  // kMaxDirectoryLineBytes letters, one byte over the limit, so it fails by the smallest possible
  // margin.
  const Case cases[] = {
      {"an absolute path", "/home/u/справочник", "/home/u/справочник\n"},
      {"a space inside", "/a b", "/a b\n"},
      {"a Windows drive's path", "C:\\Справочник", "C:\\Справочник\n"},
      {"a Windows share's path", "\\\\server\\share", "\\\\server\\share\n"},
      {"relative", "dir", ""},
      {"relative to a drive's current folder", "C:dir", ""},
      {"empty", "", ""},
      {"a line end inside", "/a\nb", ""},
      {"a CR inside", "/a\rb", ""},
      {"a trailing space", "/a ", ""},
      {"too long", "/" + std::string(kMaxDirectoryLineBytes, 'a'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with text in it, so that a refusal which merely left the line untouched would fail
    // the check for an empty one.
    std::string line = "stale";
    const std::optional<std::string> why = DirectoryConfigText(c.folder, line);
    EXPECT_EQ(line, c.line);
    // A reason must be given exactly when no line is: "/a b" has a line and no reason, "dir" a
    // reason and no line.
    EXPECT_EQ(!why, !c.line.empty()) << why.value_or("");
    // What is written reads back as the same folder.
    if (!c.line.empty()) {
      // The reader needs somewhere to put a problem; the test compares only the folder returned.
      TDirectoryConfigProblem problem;
      EXPECT_EQ(DirectoryConfigLine(c.line, false, problem), c.folder);
    }
  }
}

// Outside a Russian locale the same words are English, the source.
TEST(LaunchFaultTextTest, TheWordsAreEnglishUnderTheCLocale) {
  TestFolder base;
  ASSERT_TRUE(base.Ok());
  // Restores the Russian locale when the test ends, even through a failed assertion, so tests that
  // run later still find their texts.
  ScopedLocale plain("C");
  ASSERT_TRUE(plain.IsSet());
  const std::string half = MakeDirectory(base, "half", {"phone.dbf"});
  EXPECT_EQ(FolderFault(half), "The directory's folder has no file streets.bin");
  EXPECT_EQ(FolderFault(MakeDirectory(base, "empty", {})),
            "The directory's folder holds neither phone.dbf nor streets.bin");
  const std::string file = "/h/.config/zorgul/directory";
  // Joins the two functions as the launcher does: the words FolderFault gives for a missing folder
  // become the first line of the whole message.
  EXPECT_EQ(LaunchFaultText({TDirectoryFolderSource::kCurrentFolder, "/cur", file,
                             TDirectoryConfigProblem::kNone, ""},
                            FolderFault(base.Path("missing")).value_or("")),
            "The directory's folder does not exist:\n/cur\n\nThis is the current folder: neither the "
            "environment variable ZORGUL_DIRECTORY nor the configuration file " +
                file + " named another.");
  // The folder fault is empty here, as it is in the launcher when the configuration file has a
  // problem and no folder was looked at.
  EXPECT_EQ(
      LaunchFaultText(
          {TDirectoryFolderSource::kConfigFile, "", file, TDirectoryConfigProblem::kLineTooLong, ""}, ""),
      "The configuration file's first line is longer than 4096 bytes: it is not a folder's name:\n" +
          file);
  std::string line;
  EXPECT_EQ(DirectoryConfigText("dir", line), "the folder's path is not absolute");
  EXPECT_EQ(line, "");
}
