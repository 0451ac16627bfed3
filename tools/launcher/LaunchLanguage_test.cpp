// The language of the open catalogue, which Qt's own dialogs are given.
#include "tools/launcher/LaunchLanguage.h"

#include <gtest/gtest.h>

#include "tools/launcher/testing/LaunchTestLocale.h"

TEST(CatalogueLanguageTest, IsTheCatalogueLanguageAndNoneUnderTheCLocale) {
  EXPECT_EQ(CatalogueLanguage(), "ru");
  ScopedLocale plain("C");
  ASSERT_TRUE(plain.IsSet());
  EXPECT_EQ(CatalogueLanguage(), "");
}
