// Dialog units to pixels, and the dialog font that gives the base units.
#include "win/qt/DialogUnits.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>

#include <cstdint>

// Works on magnitudes in 64 bits, where the product of two ints always fits, and puts the sign
// back at the end.
int MulDiv(int a, int b, int c) {
  if (c == 0) return 0;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  const std::int64_t magnitude = (product < 0 ? -product : product);
  const std::int64_t divisor = (c < 0 ? -static_cast<std::int64_t>(c) : c);
  // Adding half the divisor turns truncation into rounding: 3 * 6 / 4 gives (18 + 2) / 4 = 5, and
  // -3 gives -5.
  const std::int64_t rounded = (magnitude + divisor / 2) / divisor;
  const bool negative = (product < 0) != (c < 0);
  return static_cast<int>(negative ? -rounded : rounded);
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  DialogBaseUnits base;
  // width / 26 is twice the average: a width of 338 gives 13, then 7 for 6.5.
  base.x = (width / 26 + 1) / 2;  // width / 52, rounded to nearest
  base.y = metrics.height();
  return base;
}

QFont DialogFont(const char* family, int pointSize) {
  QString name = QString::fromUtf8(family ? family : "");
  if (name.isEmpty() || !QFontDatabase::hasFamily(name)) {
    name = QString::fromUtf8(kDialogFallbackFamily);
  }
  QFont font(name);
  // A size of zero or less becomes 8 points.
  font.setPointSize(pointSize > 0 ? pointSize : 8);
  return font;
}
