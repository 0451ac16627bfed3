// Dialog units, the coordinates of dialog templates, turned into pixels from
// the metrics of the dialog's font, as dialog managers do: a horizontal unit
// is a quarter of the font's average character width, a vertical unit an
// eighth of its height. Pure functions, except that the font needs the
// toolkit's application object.
#pragma once

class QFont;

// The dialog font's base units in pixels: x the average width of the 52
// letters "A" to "Z" and "a" to "z", rounded to the nearest pixel; y the
// font's height.
struct DialogBaseUnits {
  int x = 0;
  int y = 0;
};

// a * b / c rounded to the nearest integer, halves away from zero; 0 for c 0.
int MulDiv(int a, int b, int c);

// Pixels of a horizontal or vertical distance in dialog units.
inline int DialogUnitsToPixelsX(int units, DialogBaseUnits base) { return MulDiv(units, base.x, 4); }
inline int DialogUnitsToPixelsY(int units, DialogBaseUnits base) { return MulDiv(units, base.y, 8); }

// The base units of font on the screen.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// The font of a dialog template: the named family at pointSize points, or,
// when that family is not installed (templates name "MS Sans Serif"), the
// sans serif family kDialogFallbackFamily at the same size. Program text
// (UTF-8).
QFont DialogFont(const char* family, int pointSize);

inline constexpr const char* kDialogFallbackFamily = "DejaVu Sans";
