// The tools' messages in the user's language: under a Russian locale (made
// for the test by localedef) the usage, the version's licence lines and the
// errors of both tools come from the Russian catalogue, with nothing of the
// field table left in English; under the C locale and an English one they
// stay English. On Windows, LANGUAGE chooses the same catalogue.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "directory/DirectoryFields.h"
#include "stream/DbfWriter.h"
#include "testing/ChildProcess.h"
#include "testing/MadeLocale.h"
#include "testing/TestFolder.h"
#include "tools/sample/SampleDirectory.h"
#include "tools/terminal/TextEncoding.h"

#ifndef _WIN32
#include <sys/stat.h>

namespace {

const std::string kFind = ZORGUL_FIND_BINARY;
const std::string kSample = ZORGUL_SAMPLE_BINARY;

class ZorgulFindLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Ok());
    std::string error;
    russian_ = MadeLocale(ZORGUL_LOCALEDEF, folder_, "ru_RU", "UTF-8", error);
    ASSERT_FALSE(russian_.empty()) << error;
  }

  TestFolder folder_;
  std::vector<std::string> russian_;
};

TEST_F(ZorgulFindLanguageTest, UsageAndErrorsAreRussianUnderARussianLocale) {
  struct Case {
    const char* name;
    std::string program;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> in;  // in standard output for status 0, in standard error otherwise
  };
  const Case cases[] = {
      {"the lookup's usage",
       kFind,
       {"--help"},
       0,
       {"Использование: zorgul-find [-C DIR]",
        "  -N, --name N    начало фамилии с инициалами («Иванова А.»)\n",
        "phone, name, street, house или flat", "\nРуководство: man zorgul-find\n"}},
      {"the lookup's version",
       kFind,
       {"--version"},
       0,
       {"zorgul-find (Зоргуль) ", "\nЛицензия MIT: <https://opensource.org/licenses/MIT>.\n"}},
      {"an option error",
       kFind,
       {"--limit", "ten"},
       2,
       {"zorgul-find: --limit ждёт число от 1 до 4294967295, а не «ten»\nПопробуйте «zorgul-find "
        "--help».\n"}},
      {"an unknown option",
       kFind,
       {"--surname", "A"},
       2,
       {"zorgul-find: неизвестный параметр --surname\n"}},
      {"the sample maker's usage",
       kSample,
       {"--help"},
       0,
       {"Использование: zorgul-sample [--records N]", "пять символьных",
        "(телефон, фамилия с инициалами, улица, дом, квартира)", "  --seed S       начальное число"}},
      {"the sample maker's error", kSample, {}, 2, {"zorgul-sample: не указана папка DIR\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildResult run = RunChild(c.program, c.args, "", russian_);
    EXPECT_EQ(run.status, c.status) << run.err;
    const std::string& text = c.status == 0 ? run.out : run.err;
    for (const std::string& part : c.in)
      EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
  // Nothing that the field table says in English is left in the usages.
  const ChildResult find = RunChild(kFind, {"--help"}, "", russian_);
  const ChildResult sample = RunChild(kSample, {"--help"}, "", russian_);
  for (const DirectoryField& field : kDirectoryFields) {
    EXPECT_EQ(find.out.find(field.option_help), std::string::npos) << field.option_help;
    EXPECT_EQ(sample.out.find(std::string("(") + field.meaning), std::string::npos) << field.meaning;
    EXPECT_EQ(sample.out.find(std::string(", ") + field.meaning), std::string::npos) << field.meaning;
  }
  EXPECT_EQ(find.out.find("Usage"), std::string::npos);
}

// The runs of two or more Latin letters in text that allowed does not hold.
std::vector<std::string> LatinWords(const std::string& text, const std::set<std::string>& allowed) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t at = 0; at <= text.size(); ++at) {
    const char c = at < text.size() ? text[at] : ' ';
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      word += c;
      continue;
    }
    if (word.size() >= 2 && allowed.count(word) == 0) words.push_back(word);
    word.clear();
  }
  return words;
}

// text in codeset, converted by the system's converter, the program's own
// helpers aside.
std::string Encoded(const std::string& utf8, const char* codeset) {
  TextConverter encode("UTF-8", codeset);
  std::string out;
  std::size_t failed_at = 0;
  EXPECT_TRUE(encode.Convert(utf8, out, failed_at)) << codeset;
  return out;
}

// Under a Russian locale of each encoding, every message of a run that fails
// (a table missing, damaged, cut or not the directory's, an option refused,
// a folder that cannot be made) and the usage are Russian and written in
// the locale's own bytes: the reasons of the table reader and of the file
// system come worded by the tool, the system's own words and the names
// given (a folder named in Cyrillic, in the locale's bytes) converted with
// them. No Latin word is left but the names of the programs, files, options
// and formats.
TEST(ZorgulFindLanguageLocalesTest, AFailedRunSpeaksRussianInTheLocalesBytes) {
  const std::set<std::string> names = {
      "zorgul", "find",    "sample",  "phone", "dbf",  "dBase",  "III",   "DIR",  "limit",
      "help",   "surname", "records", "ten",   "name", "street", "house", "flat", "NUL",
      "FIFO",   "damaged", "misfit",  "cut",   "file", "sub",    "NAME"};
  for (const char* codeset : {"UTF-8", "CP1251", "KOI8-R"}) {
    SCOPED_TRACE(codeset);
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    std::string error;
    const std::vector<std::string> russian =
        MadeLocale(ZORGUL_LOCALEDEF, folder, "ru_RU", codeset, error);
    ASSERT_FALSE(russian.empty()) << error;
    // The folder of the tables, named in Cyrillic in the locale's bytes.
    const std::string local = folder.Path(Encoded("справочник", codeset));
    const std::string shown = folder.Path("справочник");
    ASSERT_EQ(::mkdir(local.c_str(), 0700), 0);
    for (const char* table : {"damaged", "misfit", "cut"}) {
      ASSERT_EQ(::mkdir((local + "/" + table).c_str(), 0700), 0);
    }
    // A file that ends inside its header.
    ASSERT_TRUE(TestFolder::WriteBytes(local + "/damaged/phone.dbf", {3, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    DbfWriter misfit({{"PHONE", 'C', 8}, {"NAME", 'N', 10}});
    misfit.Add({"1", "2"});
    ASSERT_TRUE(misfit.WriteTo(local + "/misfit/phone.dbf"));
    DbfWriter cut(SampleFields());
    cut.Add({"1", "2", "3", "4", "5"});
    cut.SetRecordCount(3);
    ASSERT_TRUE(cut.WriteTo(local + "/cut/phone.dbf"));
    ASSERT_TRUE(TestFolder::WriteBytes(local + "/file", {'x'}));
    struct Case {
      const char* name;
      std::string program;
      std::vector<std::string> args;
      int status;
      const char* in;  // a part of the message, in UTF-8
    };
    const Case cases[] = {
        {"a missing table", kFind, {"-C", local + "/" + Encoded("нет", codeset)}, 2, "нет/phone.dbf: "},
        {"a damaged table", kFind, {"-C", local + "/damaged"}, 2, "dBase III"},
        {"a table that is not the directory's", kFind, {"-C", local + "/misfit"}, 2, "(NAME)"},
        {"a table cut short", kFind, {"-C", local + "/cut"}, 0, "3"},
        {"a refused value", kFind, {"--limit", "ten"}, 2, "ten"},
        {"an unknown option", kFind, {"--surname", "A"}, 2, "--surname"},
        {"the lookup's usage", kFind, {"--help"}, 0, "zorgul-find"},
        {"a folder that cannot be made", kSample, {local + "/file/sub"}, 2, "/file/sub: "},
        {"a refused number", kSample, {"--records", "ten", local}, 2, "ten"},
        {"the sample maker's usage", kSample, {"--help"}, 0, "zorgul-sample"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const ChildResult run = RunChild(c.program, c.args, "", russian);
      EXPECT_EQ(run.status, c.status) << run.err;
      const std::string& bytes = c.args.front() == "--help" ? run.out : run.err;
      std::string text;
      std::size_t failed_at = 0;
      ASSERT_TRUE(TextConverter(codeset, "UTF-8").Convert(bytes, text, failed_at))
          << "not " << codeset << " from byte " << failed_at << ": " << bytes;
      if (std::string(codeset) != "UTF-8") {
        EXPECT_NE(text, bytes) << "the bytes are not " << codeset;
      }
      // Cyrillic letters are in it (their lead bytes in UTF-8).
      EXPECT_NE(text.find_first_of("\xD0\xD1"), std::string::npos) << text;
      EXPECT_NE(text.find(c.in), std::string::npos) << c.in << "\n" << text;
      // The usage names every option, in Latin letters.
      if (&bytes == &run.out) continue;
      // The folder's path as the message names it, in UTF-8 once converted.
      std::string words = text;
      for (std::size_t at = words.find(shown); at != std::string::npos; at = words.find(shown)) {
        words.replace(at, shown.size(), " ");
      }
      EXPECT_EQ(LatinWords(words, names), std::vector<std::string>()) << text;
    }
  }
}

TEST_F(ZorgulFindLanguageTest, MessagesStayEnglishOutsideARussianLocale) {
  std::string error;
  TestFolder english;
  ASSERT_TRUE(english.Ok());
  const std::vector<std::string> britain = MadeLocale(ZORGUL_LOCALEDEF, english, "en_GB", "UTF-8", error);
  ASSERT_FALSE(britain.empty()) << error;
  for (const std::vector<std::string>& env :
       {std::vector<std::string>{"LC_ALL=C"}, std::vector<std::string>{"LC_ALL=C.UTF-8"}, britain}) {
    SCOPED_TRACE(env.back());
    const ChildResult usage = RunChild(kFind, {"--help"}, "", env);
    EXPECT_EQ(usage.out.rfind("Usage: zorgul-find [-C DIR]", 0), 0u) << usage.out;
    const ChildResult refused = RunChild(kFind, {"--limit", "ten"}, "", env);
    EXPECT_EQ(refused.err,
              "zorgul-find: --limit wants a number from 1 to 4294967295, not 'ten'\n"
              "Try 'zorgul-find --help'.\n");
    const ChildResult sample = RunChild(kSample, {}, "", env);
    EXPECT_EQ(sample.err, "zorgul-sample: the folder DIR is missing\nTry 'zorgul-sample --help'.\n");
  }
}

}  // namespace
#else
namespace {

// Windows reads the same catalogue beside the tools, chosen as GNU gettext
// chooses it there: the environment's locale variables and LANGUAGE when
// they are set, else the user's language of Windows (Russian in the Wine
// that the tests run under).
TEST(ZorgulFindLanguageTest, TheCatalogueIsChosenOnWindowsAsGettextChoosesIt) {
  const std::vector<std::string> none = {"LC_ALL=", "LC_MESSAGES=", "LANG=", "LANGUAGE="};
  // The variables of none, those of set given their values.
  const auto with = [&none](const std::vector<std::string>& set) { return EnvironmentWith(none, set); };
  struct Case {
    const char* name;
    std::vector<std::string> env;
    bool russian;
  };
  const Case cases[] = {
      {"the user's language of Windows", none, true},
      {"LANGUAGE", with({"LANGUAGE=ru_RU"}), true},
      {"LANGUAGE before the locale", with({"LC_ALL=ru_RU.UTF-8", "LANGUAGE=en"}), false},
      {"a Russian locale", with({"LANG=ru_RU.UTF-8"}), true},
      {"the C locale", with({"LC_ALL=C"}), false},
      {"the C locale, whatever LANGUAGE says", with({"LC_ALL=C.UTF-8", "LANGUAGE=ru"}), false},
      {"an English locale", with({"LANG=en_GB.UTF-8"}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildResult usage = RunChild(ZORGUL_FIND_BINARY, {"--help"}, "", c.env);
    EXPECT_EQ(usage.status, 0) << usage.err;
    EXPECT_EQ(usage.out.rfind(
                  c.russian ? "Использование: zorgul-find [-C DIR]" : "Usage: zorgul-find [-C DIR]", 0),
              0u)
        << usage.out;
    const ChildResult refused = RunChild(ZORGUL_SAMPLE_BINARY, {}, "", c.env);
    EXPECT_NE(refused.err.find(c.russian ? "zorgul-sample: не указана папка DIR"
                                         : "zorgul-sample: the folder DIR is missing"),
              std::string::npos)
        << refused.err;
  }
}

}  // namespace
#endif
