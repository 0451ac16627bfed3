// main() of the launcher's tests: the toolkit on the offscreen platform
// (unless the environment names another), then every test in a Russian
// locale that localedef makes into a temporary folder, with the build's
// message catalogue (LaunchTestLocale.h).
#include <gtest/gtest.h>
#include <libintl.h>
#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "testing/MadeLocale.h"
#include "testing/TestFolder.h"
#include "tools/terminal/Translation.h"

namespace {

class RussianLocale : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::make_unique<TestFolder>();
    ASSERT_TRUE(folder_->Ok());
    std::string error;
    const std::vector<std::string> entries =
        MadeLocale(ZORGUL_LOCALEDEF, *folder_, "ru_RU", "UTF-8", error);
    ASSERT_FALSE(entries.empty()) << error;
    // LOCPATH, which the C library reads at each setlocale, and LC_ALL.
    for (const std::string& entry : entries) {
      const std::size_t equals = entry.find('=');
      setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
    // The catalogue as StartTranslation binds it beside an installed
    // program, then its folder moved to the build's catalogues (the test
    // program's own folder holds none).
    StartTranslation();
    bindtextdomain("zorgul", ZORGUL_CATALOGUE_DIR);
  }
  void TearDown() override { folder_.reset(); }

 private:
  std::unique_ptr<TestFolder> folder_;
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new RussianLocale);
  return RUN_ALL_TESTS();
}
