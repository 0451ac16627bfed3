// Dialog units to pixels, and the dialog font.
#include "win/qt/DialogUnits.h"

#include <gtest/gtest.h>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>

namespace {

// The cases cover exact quotients, halves of either sign, a zero divisor and a product beyond 32
// bits: 3 * 6 / 4 is 4.5 and gives 5, while 7 * 13 / 8 is 11.375 and gives 11.
TEST(DialogUnits, MulDivRoundsHalvesAwayFromZero) {
  struct Case {
    int a, b, c, expected;
  } const cases[] = {
      {0, 6, 4, 0},     {1, 6, 4, 2},   {2, 7, 4, 4},   {3, 6, 4, 5},
      {392, 6, 4, 588}, {-3, 6, 4, -5}, {3, -6, 4, -5}, {5, 1, 0, 0},
      {7, 13, 8, 11},   {1, 1, 2, 1},   {-1, 1, 2, -1}, {30000, 30000, 30000, 30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " * " << c.b << " / " << c.c);
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected);
  }
}

// Checks that x divides by 4 and y by 8: with base 6 x 13, 261 units are 391.5 pixels across, so
// 392, and 424.125 down, so 424.
TEST(DialogUnits, ConvertsWithTheBaseUnits) {
  struct Case {
    DialogBaseUnits base;
    int units;
    int x;
    int y;
  } const cases[] = {
      {{6, 13}, 0, 0, 0}, {{6, 13}, 392, 588, 637}, {{6, 13}, 261, 392, 424}, {{6, 13}, 14, 21, 23},
      {{6, 13}, 1, 2, 2}, {{7, 14}, 8, 14, 14},     {{7, 14}, 5, 9, 9},       {{8, 16}, 3, 6, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.units << " units at " << c.base.x << " x " << c.base.y);
    EXPECT_EQ(DialogUnitsToPixelsX(c.units, c.base), c.x);
    EXPECT_EQ(DialogUnitsToPixelsY(c.units, c.base), c.y);
  }
}

// Relies on the fonts of the machine: the first family must be absent, the fallback and the
// monospaced one installed.
TEST(DialogUnits, TemplateFontIsReplacedByAnInstalledSansFontOfTheSameSize) {
  const QFont font = DialogFont("MS Sans Serif", 8);
  // QFontInfo tells the font really matched, where QFont would only repeat the request.
  const QFontInfo info(font);
  EXPECT_EQ(info.family(), QString::fromUtf8(kDialogFallbackFamily));
  EXPECT_EQ(info.pointSize(), 8);
  // An installed family is used as it is.
  EXPECT_EQ(QFontInfo(DialogFont("DejaVu Sans Mono", 10)).family(), QStringLiteral("DejaVu Sans Mono"));
}

TEST(DialogUnits, BaseUnitsAreTheRoundedAverageLetterWidthAndTheHeight) {
  for (int points : {8, 12, 20}) {
    SCOPED_TRACE(points);
    const QFont font = DialogFont("MS Sans Serif", points);
    const QFontMetrics metrics(font);
    int sum = 0;
    for (char c = 'A'; c <= 'Z'; ++c) sum += metrics.horizontalAdvance(QChar(c));
    for (char c = 'a'; c <= 'z'; ++c) sum += metrics.horizontalAdvance(QChar(c));
    const DialogBaseUnits base = BaseUnitsOf(font);
    // A whole pixel of tolerance, because base.x is rounded and the advance of the whole string
    // may differ from the sum of single letters, by kerning for instance.
    EXPECT_NEAR(base.x, sum / 52.0, 1.0);
    EXPECT_EQ(base.y, metrics.height());
    EXPECT_GT(base.x, 0);
  }
  // The sizes lie far enough apart that rounding to whole pixels does not make them equal.
  const DialogBaseUnits small = BaseUnitsOf(DialogFont("MS Sans Serif", 8));
  const DialogBaseUnits large = BaseUnitsOf(DialogFont("MS Sans Serif", 20));
  EXPECT_LT(small.x, large.x);
  EXPECT_LT(small.y, large.y);
}

}  // namespace
