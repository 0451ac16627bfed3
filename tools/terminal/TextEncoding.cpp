// The terminal's texts to the directory's code page, and the tools' own
// texts to and from the terminal's encoding: straight through the code page
// for UTF-8 and Windows-1251 terminals, through the system's converter (to
// or from UTF-8) for any other.
#include "tools/terminal/TextEncoding.h"

#include <cctype>
#include <cstdio>
#include <utility>

#include "core/FatalError.h"
#include "core/Windows1251.h"
#include "tools/terminal/Terminal.h"
#include "tools/terminal/Translation.h"

namespace {

// The bytes of the UTF-8 sequence that starts at text[at] as its first byte
// announces them, never beyond the end of text: what a converter that
// refused a character there skips.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i >= text.size() || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return i;
  }
  return length;
}

// What a text of the program's writes for the character that starts at
// utf8[at] (its sequence bytes long) where the set lacks it: an ASCII stand-in
// for the typographic marks that the catalogue's texts use, which every set
// has (« » as ", — as -), else "?".
std::string StandIn(std::string_view utf8, std::size_t at, std::size_t length) {
  static constexpr std::pair<std::string_view, std::string_view> kStandIns[] = {
      {"«", "\""}, {"»", "\""}, {"„", "\""}, {"“", "\""},  {"”", "\""}, {"‘", "'"},
      {"’", "'"},  {"—", "-"},  {"–", "-"},  {"…", "..."}, {"№", "No"}, {"\xC2\xA0", " "},
  };
  const std::string_view character = utf8.substr(at, length);
  for (const auto& [mark, stand_in] : kStandIns) {
    if (character == mark) return std::string(stand_in);
  }
  return "?";
}

// "\xNN" for a byte that is no text.
std::string EscapedByte(char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(byte)));
  return text;
}

// The message for a character that the code page lacks, with the character
// as the person gave it (UTF-8) where it can be shown: never a control
// character, which a terminal would act on.
std::string LacksWindows1251Text(char32_t character, std::string_view shown) {
  char code_point[16];
  std::snprintf(code_point, sizeof code_point, "U+%04X", static_cast<unsigned>(character));
  const bool control = character < 0x20 || (character >= 0x7F && character <= 0x9F);
  if (shown.empty() || control) {
    return Substituted(Translated("the character %s has no Windows-1251 form"), {code_point});
  }
  return Substituted(Translated("the character \"%s\" (%s) has no Windows-1251 form"),
                     {shown, code_point});
}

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
  if (!converter.Convert("?", mark, failed_at)) mark.assign(1, '?');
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

std::string Utf8ToCodeset(std::string_view utf8, const char* codeset) {
  const CodesetKind kind = KindOfCodeset(codeset);
  if (kind == CodesetKind::kUtf8) return std::string(utf8);
  std::string out;
  if (kind == CodesetKind::kWindows1251) {
    // A character at a time past the first one refused, so that the rest
    // keeps its letters.
    std::string piece;
    Windows1251Refusal refusal;
    for (std::size_t at = 0; at < utf8.size();) {
      const std::string_view rest = utf8.substr(at);
      if (Utf8ToWindows1251(rest, piece, refusal)) {
        out += piece;
        break;
      }
      // What comes before the refused character converts whole.
      Windows1251Refusal before;
      (void)Utf8ToWindows1251(rest.substr(0, refusal.position), piece, before);
      out += piece;
      out += StandIn(rest, refusal.position, refusal.length);
      at += refusal.position + refusal.length;
    }
    return out;
  }
  TextConverter encode("UTF-8", codeset);
  if (!encode.Ok()) return std::string(utf8);
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t failed_at = 0;
    if (encode.Convert(utf8.substr(at), out, failed_at)) break;
    const std::size_t length = SequenceLength(utf8, at + failed_at);
    // The stand-in is ASCII, which a set that is no extension of ASCII may
    // lack too: "?" then.
    std::string converted;
    std::size_t ignored = 0;
    out += encode.Convert(StandIn(utf8, at + failed_at, length), converted, ignored) ? converted : "?";
    at += failed_at + length;
  }
  return out;
}

std::string CodesetToUtf8(std::string_view text, const char* codeset) {
  const CodesetKind kind = KindOfCodeset(codeset);
  if (kind == CodesetKind::kUtf8) return std::string(text);
  std::string out;
  if (kind == CodesetKind::kWindows1251) {
    AppendWindows1251AsUtf8(text, out);
    return out;
  }
  TextConverter decode(codeset, "UTF-8");
  if (!decode.Ok()) return std::string(text);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t failed_at = 0;
    if (decode.Convert(text.substr(at), out, failed_at)) break;
    out += EscapedByte(text[at + failed_at]);
    at += failed_at + 1;
  }
  return out;
}

std::string SystemText(std::string_view text) {
  std::string warning;
  return CodesetToUtf8(text, ArgumentCodeset(TerminalCodeset(warning)).c_str());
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
  // The character as it was typed, which the message (UTF-8) shows; a
  // Windows-1251 terminal has every character but NUL, which is named by its
  // code point alone.
  return LacksWindows1251Text(refusal.character, utf8.substr(refusal.position, refusal.length));
}
