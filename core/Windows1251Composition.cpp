// The canonical decompositions of the twelve letters of the code page that
// have one (Unicode's UnicodeData.txt): Ѓ ѓ Ќ ќ with the acute accent, Ў ў Й й
// with the breve, Ё ё Ї ї with the diaeresis.
#include "core/Windows1251Composition.h"

namespace {

struct Composition {
  char32_t base;
  char32_t mark;
  char32_t composed;
};

constexpr char32_t kAcute = 0x0301;
constexpr char32_t kBreve = 0x0306;
constexpr char32_t kDiaeresis = 0x0308;

constexpr Composition kCompositions[] = {
    {0x0413, kAcute, 0x0403},      // Г Ѓ
    {0x0433, kAcute, 0x0453},      // г ѓ
    {0x041A, kAcute, 0x040C},      // К Ќ
    {0x043A, kAcute, 0x045C},      // к ќ
    {0x0423, kBreve, 0x040E},      // У Ў
    {0x0443, kBreve, 0x045E},      // у ў
    {0x0418, kBreve, 0x0419},      // И Й
    {0x0438, kBreve, 0x0439},      // и й
    {0x0415, kDiaeresis, 0x0401},  // Е Ё
    {0x0435, kDiaeresis, 0x0451},  // е ё
    {0x0406, kDiaeresis, 0x0407},  // І Ї
    {0x0456, kDiaeresis, 0x0457},  // і ї
};

}  // namespace

char32_t Windows1251Composed(char32_t base, char32_t mark) {
  for (const Composition& c : kCompositions) {
    if (c.base == base && c.mark == mark) return c.composed;
  }
  return 0;
}

std::u16string Windows1251ComposedText(std::u16string_view text) {
  std::u16string composed;
  composed.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i + 1 < text.size()) {
      if (const char32_t letter = Windows1251Composed(text[i], text[i + 1]); letter != 0) {
        composed.push_back(static_cast<char16_t>(letter));
        ++i;
        continue;
      }
    }
    composed.push_back(text[i]);
  }
  return composed;
}
