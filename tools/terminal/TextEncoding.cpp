// The terminal's texts to the directory's code page: straight through the
// code page for UTF-8 and Windows-1251 terminals, through the system's
// converter to UTF-8 first for any other.
#include "tools/terminal/TextEncoding.h"

#include <cctype>
#include <cstdio>

#include "core/FatalError.h"
#include "core/Windows1251.h"
#include "tools/terminal/Translation.h"

namespace {

std::string NotValidText(std::string_view text, std::size_t at, const char* codeset) {
  char detail[64];
  std::snprintf(detail, sizeof detail, Translated(" (byte 0x%02X at position %zu)"),
                static_cast<unsigned>(static_cast<unsigned char>(text[at])), at + 1);
  return Substituted(Translated("is not valid %s text%s; the locale's encoding (LANG, LC_ALL) must "
                                "match the terminal's"),
                     {codeset, detail});
}

}  // namespace

CodesetKind KindOfCodeset(const char* codeset) {
  std::string name;
  for (const char* c = codeset; *c; ++c) {
    if (*c != '-' && *c != '_') name += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  }
  if (name == "UTF8") return CodesetKind::kUtf8;
  if (name == "CP1251" || name == "WINDOWS1251") return CodesetKind::kWindows1251;
  return CodesetKind::kOther;
}

bool CodesetFormsOfWindows1251(const char* codeset, std::array<std::string, 256>& forms) {
  TextConverter converter("UTF-8", codeset);
  if (!converter.Ok()) return false;
  std::string mark;
  std::size_t failed_at = 0;
  if (!converter.Convert("?", mark, failed_at)) mark = "?";
  for (int byte = 0; byte < 256; ++byte) {
    std::string utf8;
    AppendWindows1251AsUtf8(std::string_view(reinterpret_cast<const char*>(&byte), 1), utf8);
    std::string& form = forms[static_cast<std::size_t>(byte)];
    form.clear();
    // Each character alone, from the set's initial state back to it, so that
    // any sequence of forms is text of the set, a stateful one too.
    if (!converter.Convert(utf8, form, failed_at)) form = mark;
  }
  return true;
}

std::string Utf8ToDirectoryText(std::string_view text) {
  std::string out;
  Windows1251Refusal refusal;
  if (!Utf8ToWindows1251(text, out, refusal)) {
    FatalError("A text of the program has no Windows-1251 form");
  }
  return out;
}

std::optional<std::string> ToDirectoryText(std::string_view text, const char* codeset, std::string& out) {
  out.clear();
  // First to UTF-8, so that the code page's one rule judges every character
  // and names the one it refuses, whatever the terminal's encoding is.
  const CodesetKind kind = KindOfCodeset(codeset);
  std::string converted;
  std::string_view utf8 = text;
  if (kind == CodesetKind::kWindows1251) {
    AppendWindows1251AsUtf8(text, converted);
    utf8 = converted;
  } else if (kind == CodesetKind::kOther) {
    TextConverter decode(codeset, "UTF-8");
    if (!decode.Ok()) {
      return Substituted(Translated("the terminal's encoding %s is not known to iconv"), {codeset});
    }
    std::size_t failed_at = 0;
    if (!decode.Convert(text, converted, failed_at)) return NotValidText(text, failed_at, codeset);
    utf8 = converted;
  }
  Windows1251Refusal refusal;
  if (Utf8ToWindows1251(utf8, out, refusal)) return std::nullopt;
  // Only a UTF-8 terminal's own text can be malformed here: the other paths
  // made their UTF-8 themselves. Its positions are those of text, then.
  if (refusal.malformed) return NotValidText(text, refusal.position, codeset);
  // The character as it was typed, in the terminal's own encoding. A
  // Windows-1251 terminal has every character but NUL, which is named by its
  // code point alone.
  const std::string_view character = utf8.substr(refusal.position, refusal.length);
  std::string shown;
  if (kind == CodesetKind::kUtf8) {
    shown = character;
  } else if (kind == CodesetKind::kOther) {
    TextConverter back("UTF-8", codeset);
    std::size_t failed_at = 0;
    if (!back.Convert(character, shown, failed_at)) shown.clear();
  }
  return Windows1251LacksMessage(refusal.character, shown);
}
