// The lookup on tables that are not the directory's own layout: a query on a
// field that the table lacks is an error that names it, a table without
// fields is refused, and a phone field of another width is matched at its
// own width. And what the environment sets that the lookup cannot use is
// said.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stream/DbfWriter.h"
#include "testing/ChildProcess.h"
#include "testing/TestFolder.h"
#include "tools/terminal/SystemPath.h"
#include "tools/terminal/TextEncoding.h"

namespace {

const std::string kProgram = ZORGUL_FIND_BINARY;
const std::vector<std::string> kUtf8Locale = {
    "LC_ALL=C.UTF-8", "ZORGUL_DIRECTORY=", "XDG_CONFIG_HOME=/nonexistent/zorgul-tests"};

// The folder itself, without the separator that Path adds.
std::string RootOf(const TestFolder& folder) {
  std::string path = folder.Path("");
  path.pop_back();
  return path;
}

}  // namespace

// A field that the query names and the table lacks is an error (status 2)
// that names the option and the table's fields, whatever else the query
// asks; a query within the table's fields finds its rows as before.
TEST(ZorgulFindTablesTest, AQueryOnAFieldTheTableLacksIsAnError) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  DbfWriter writer({{"PHONE", 'C', 8, 0}, {"NAME", 'C', 30, 0}});
  writer.RightAlign(0);
  writer.Add({"12345", Utf8ToDirectoryText("Иванов И.И.")});
  writer.Add({"54321", Utf8ToDirectoryText("Попов А.А.")});
  ASSERT_TRUE(writer.WriteTo(folder.Path("phone.dbf")));
  const std::string table = SystemPath(folder.Path("phone.dbf"));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;  // a part of standard error; empty: nothing there
  };
  const Case cases[] = {
      {"the street",
       {"--name", "Иванов", "--street", "Ленина"},
       2,
       table + ": the table has no field for --street (the street): its fields are PHONE and NAME\n"},
      {"the house, empty", {"--house", ""}, 2, "has no field for --house"},
      {"the flat", {"--flat", "1"}, 2, "has no field for --flat"},
      {"the fields it has", {"--name", "Иванов", "--phone", "12345"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"-C", RootOf(folder), "--utf8"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ChildResult run = RunChild(kProgram, args, "", kUtf8Locale);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.out, "12345  Иванов И.И.        \n");
    } else {
      EXPECT_EQ(run.out, "");
      EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
  }
}

// A table without fields has nothing to list: it is refused, with or without
// a query, instead of giving a row of empty cells for each record.
TEST(ZorgulFindTablesTest, ATableWithoutFieldsIsRefused) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  DbfWriter writer({});
  for (int i = 0; i < 3; ++i) writer.Add({});
  ASSERT_TRUE(writer.WriteTo(folder.Path("phone.dbf")));
  for (const std::vector<std::string>& query : {std::vector<std::string>{}, {"--name", "А"}}) {
    SCOPED_TRACE(query.size());
    std::vector<std::string> args = {"-C", RootOf(folder)};
    args.insert(args.end(), query.begin(), query.end());
    const ChildResult run = RunChild(kProgram, args, "", kUtf8Locale);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "zorgul-find: " + SystemPath(folder.Path("phone.dbf")) + ": the table has no fields\n");
  }
}

// A phone field of 7 or 10 bytes holds its numbers right-aligned in 7 or 10:
// a phone query is brought to that width, and finds them.
TEST(ZorgulFindTablesTest, APhoneIsMatchedAtTheTablesOwnWidth) {
  for (const std::uint8_t width : {7, 8, 10}) {
    SCOPED_TRACE(static_cast<int>(width));
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    DbfWriter writer({{"PHONE", 'C', width, 0}, {"NAME", 'C', 30, 0}});
    writer.RightAlign(0);
    writer.Add({"2289355", "A"});
    writer.Add({"22893", "B"});
    writer.Add({"1228935", "C"});
    ASSERT_TRUE(writer.WriteTo(folder.Path("phone.dbf")));
    for (const auto& [phone, name] :
         {std::pair<const char*, const char*>{"2289355", "A"}, {"22893", "B"}, {"1228935", "C"}}) {
      SCOPED_TRACE(phone);
      const ChildResult run =
          RunChild(kProgram, {"-C", RootOf(folder), "--phone", phone, "--tsv"}, "", kUtf8Locale);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out,
                std::string("phone\tname\tstreet\thouse\tflat\n") + phone + "\t" + name + "\t\t\t\n");
    }
  }
}

// A ZORGUL_THREADS that is no number of threads is named in a warning, and
// the search goes on with the threads that it chooses itself.
TEST(ZorgulFindTablesTest, AnInvalidThreadCountIsNamed) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  DbfWriter writer({{"PHONE", 'C', 8, 0}});
  writer.Add({"1"});
  ASSERT_TRUE(writer.WriteTo(folder.Path("phone.dbf")));
  for (const char* value : {"abc", "0", "65", "8x", "-1", " 4"}) {
    SCOPED_TRACE(value);
    std::vector<std::string> env = kUtf8Locale;
    env.push_back(std::string("ZORGUL_THREADS=") + value);
    const ChildResult run = RunChild(kProgram, {"-C", RootOf(folder)}, "", env);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "1          \n");  // the five cells, four of them empty
    EXPECT_EQ(run.err,
              std::string("zorgul-find: warning: ZORGUL_THREADS wants a number from 1 to 64, not '") +
                  value + "': the search chooses the number of its threads itself\n");
  }
  for (const char* value : {"", "1", "64", "8"}) {
    SCOPED_TRACE(value);
    std::vector<std::string> env = kUtf8Locale;
    env.push_back(std::string("ZORGUL_THREADS=") + value);
    const ChildResult run = RunChild(kProgram, {"-C", RootOf(folder)}, "", env);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
  }
}
