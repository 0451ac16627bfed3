// The lookup's -i: letters match whatever their case and «е» matches «ё», on
// a small table that holds a name in every case and spelling, and on the
// sample directory, where -i with the name in small letters gives the rows
// that the name as written gives.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "stream/DbfWriter.h"
#include "testing/ChildProcess.h"
#include "testing/TestFolder.h"
#include "tools/sample/SampleDirectory.h"
#include "tools/terminal/TextEncoding.h"

namespace {

// Runs the lookup on tables whose contents are known and compares the rows it prints. The first
// test reduces the output to phones with Phones and checks them, in table order, against a list
// for each set of options; the second compares whole outputs of runs with and without -i.
const std::string kProgram = ZORGUL_FIND_BINARY;
// The child reads the Cyrillic arguments in this locale's encoding, so they must arrive as the
// UTF-8 of the source text.
const std::vector<std::string> kUtf8Locale = {"LC_ALL=C.UTF-8"};

// Path of an empty name ends in the separator, which is dropped to leave the folder itself for -C.
std::string RootOf(const TestFolder& folder) {
  std::string path = folder.Path("");
  path.pop_back();
  return path;
}

// The phones of the rows of a lookup's output (the first cell of each line).
std::vector<std::string> Phones(const std::string& out) {
  std::vector<std::string> phones;
  std::size_t start = 0;
  for (std::size_t end = out.find('\n'); end != std::string::npos; end = out.find('\n', start)) {
    const std::string line = out.substr(start, end - start);
    // Phones are aligned to the right, so a shorter one has blanks before it. A line must hold
    // something other than blanks, or substr throws.
    const std::size_t first = line.find_first_not_of(' ');
    // Two blanks end the cell: "1  Федоров А.А." gives "1".
    phones.push_back(line.substr(first, line.find("  ", first) - first));
    start = end + 1;
  }
  return phones;
}

TEST(ZorgulFindIgnoreCaseTest, LettersMatchInEveryCaseAndYoAsYe) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  DbfWriter writer(SampleFields());
  writer.RightAlign(0);
  // The phones number the rows in table order, so the expected lists below read as row numbers.
  const char* const names[][2] = {
      {"1", "Федоров А.А."}, {"2", "Фёдоров Б.Б."}, {"3", "ФЁДОРОВ В.В."}, {"4", "федорова Г.Г."},
      {"5", "Иванова Д.Д."}, {"6", "ИВАНОВА Е.Е."}, {"7", "иванова Ё.Ё."}, {"8", "Иваново Ж.Ж."},
      {"9", "Smith J."},     {"10", "SMITH K."},
  };
  for (const auto& [phone, name] : names) {
    writer.Add({phone, Utf8ToDirectoryText(name), Utf8ToDirectoryText("Ленина ул."), "1", "2"});
  }
  ASSERT_TRUE(writer.WriteTo(folder.Path("phone.dbf")));

  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> phones;
  };
  // The text typed is matched as the start of the name. The blank after "фёдоров " leaves out row
  // 4, where "а" follows; "иванова" leaves out row 8, which ends in "о"; and "ИВАНОВА Ё" takes row
  // 6 too, as its initial "Е" equals "Ё".
  const Case cases[] = {
      {{"--name", "Федоров"}, {"1"}},
      {{"-i", "--name", "Федоров"}, {"1", "2", "3", "4"}},
      {{"--ignore-case", "--name", "фёдоров "}, {"1", "2", "3"}},
      {{"-i", "--name", "иванова"}, {"5", "6", "7"}},
      {{"-i", "--name", "ИВАНОВА Ё"}, {"6", "7"}},
      {{"-i", "--name", "ИВАНОВ"}, {"5", "6", "7", "8"}},
      {{"-i", "--name", "smith"}, {"9", "10"}},
      {{"-i", "--street", "ЛЕНИНА", "--name", "s"}, {"9", "10"}},
      {{"-i", "--name", "Петров"}, {}},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    SCOPED_TRACE(shown);
    std::vector<std::string> args = {"-C", RootOf(folder)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ChildResult run = RunChild(kProgram, args, "", kUtf8Locale);
    // A search without rows, as for "Петров", ends with status 1, which is no error.
    EXPECT_EQ(run.status, c.phones.empty() ? 1 : 0) << run.err;
    EXPECT_EQ(Phones(run.out), c.phones) << run.out;
  }
}

TEST(ZorgulFindIgnoreCaseTest, SmallLettersFindWhatTheNameAsWrittenFinds) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  SampleOptions options;
  options.records = 30000;
  options.seed = 11;
  const std::optional<std::string> error = WriteSampleDirectory(folder.Path("city"), options);
  ASSERT_FALSE(error) << error.value_or("");
  // The reference run, without -i. --all lifts the row limit, which could otherwise cut the
  // outputs compared.
  const ChildResult written =
      RunChild(kProgram, {"-C", folder.Path("city"), "--all", "--name", "Иванова"}, "", kUtf8Locale);
  ASSERT_EQ(written.status, 0) << written.err;
  ASSERT_GT(written.out.size(), 0u);
  for (const char* typed : {"иванова", "ИВАНОВА", "иВаНоВа"}) {
    SCOPED_TRACE(typed);
    const ChildResult folded =
        RunChild(kProgram, {"-C", folder.Path("city"), "--all", "-i", "--name", typed}, "", kUtf8Locale);
    EXPECT_EQ(folded.status, 0) << folded.err;
    // Equal only while the sample spells this name in one way: a row in another case would be
    // found by -i alone. Comparing inside EXPECT_TRUE keeps a failure from printing both long
    // outputs.
    EXPECT_TRUE(folded.out == written.out);
  }
}

}  // namespace
