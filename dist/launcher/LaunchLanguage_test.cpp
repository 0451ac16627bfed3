// The language of the open catalogue, which Qt's own dialogs are given.
#include "LaunchLanguage.h"

#include <gtest/gtest.h>

#include "LaunchTestLocale.h"

TEST(CatalogueLanguageTest, IsTheCatalogueLanguageAndNoneUnderTheCLocale) {
  EXPECT_EQ(CatalogueLanguage(), "ru");
  ScopedLocale plain("C");
  EXPECT_EQ(CatalogueLanguage(), "");
}
