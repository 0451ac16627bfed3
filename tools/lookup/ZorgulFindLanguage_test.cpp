// The tools' messages in the user's language: under a Russian locale (made
// for the test by localedef) the usage, the version's licence lines and the
// errors of both tools come from the Russian catalogue, with nothing of the
// field table left in English; under the C locale and an English one they
// stay English. On Windows, LANGUAGE chooses the same catalogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "directory/DirectoryFields.h"
#include "testing/ChildProcess.h"
#include "testing/MadeLocale.h"
#include "testing/TestFolder.h"

#ifndef _WIN32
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
