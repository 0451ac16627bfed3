// The terminal's texts to the directory's code page: straight through the
// code page for UTF-8 and Windows-1251 terminals, through iconv to UTF-8 first
// for any other; and the terminal's encoding itself.
#include "TextEncoding.h"

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include "FatalError.h"
#include "PrintableText.h"
#include "TString.h"
#include "Windows1251.h"

namespace {

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

std::string NotValidText(std::string_view text, std::size_t at, const char* codeset) {
  char detail[64];
  std::snprintf(detail, sizeof detail, " (byte 0x%02X at position %zu)",
                static_cast<unsigned>(static_cast<unsigned char>(text[at])), at + 1);
  return std::string("is not valid ") + codeset + " text" + detail +
         "; the locale's encoding (LANG, LC_ALL) must match the terminal's";
}

struct Category {
  int mask;
  const char* variable;
};

// The categories that setlocale(LC_ALL, "") sets from the environment, the
// character set first.
constexpr Category kCategories[] = {
    {LC_CTYPE_MASK, "LC_CTYPE"},       {LC_COLLATE_MASK, "LC_COLLATE"},
    {LC_MESSAGES_MASK, "LC_MESSAGES"}, {LC_MONETARY_MASK, "LC_MONETARY"},
    {LC_NUMERIC_MASK, "LC_NUMERIC"},   {LC_TIME_MASK, "LC_TIME"},
};

// A variable's value when it is set and not empty (an empty one counts as
// unset), else null.
const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

bool Installed(int mask, const char* name) {
  const locale_t probe = newlocale(mask, name, static_cast<locale_t>(0));
  if (probe == static_cast<locale_t>(0)) return false;
  freelocale(probe);
  return true;
}

// The locale that could not be set, and the variable that named it, as
// "ru_RU.UTF-8 (LANG)"; the variables are taken in the order in which the C
// library takes them.
std::string MissingLocale() {
  // The names come from the environment and may hold any bytes: shown
  // escaped, never sent raw to a terminal.
  const auto shown = [](const char* name) { return std::string(PrintableText(TString(name)).Data()); };
  if (const char* all = Variable("LC_ALL")) return shown(all) + " (LC_ALL)";
  for (const Category& category : kCategories) {
    const char* own = Variable(category.variable);
    const char* lang = Variable("LANG");
    const char* name = own != nullptr ? own : lang;
    if (name != nullptr && !Installed(category.mask, name)) {
      return shown(name) + " (" + (own != nullptr ? category.variable : "LANG") + ")";
    }
  }
  return "of the environment";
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

std::string TerminalCodeset(std::string& warning) {
  // A Windows build asks the console for its code page here instead.
  warning.clear();
  if (std::setlocale(LC_ALL, "") == nullptr) {
    warning = "the locale " + MissingLocale() + " cannot be set: it is not installed";
    // The character set is all that the tools need of the locale; its own
    // category may still be there.
    std::setlocale(LC_CTYPE, "");
  }
  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  const bool plain = ctype == nullptr || std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0;
  const std::string codeset = plain ? "UTF-8" : nl_langinfo(CODESET);
  if (!warning.empty()) warning += "; texts are taken as " + codeset;
  return codeset;
}

TextConverter::TextConverter(const char* from, const char* to)
    : descriptor_(iconv_open(to, from)) {}

TextConverter::~TextConverter() {
  if (Ok()) iconv_close(static_cast<iconv_t>(descriptor_));
}

bool TextConverter::Ok() const { return static_cast<iconv_t>(descriptor_) != kNoDescriptor; }

bool TextConverter::Convert(std::string_view input, std::string& output, std::size_t& failedAt) {
  failedAt = 0;
  if (!Ok()) return false;
  const iconv_t cd = static_cast<iconv_t>(descriptor_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state

  // One pass over input with one buffer. A character of the sets used here
  // takes at most four bytes in either direction, so the first size nearly
  // always suffices; E2BIG grows the room.
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  std::string buffer(input.size() * 4 + 16, '\0');
  std::size_t used = 0;
  bool flushing = false;
  for (;;) {
    char* out = buffer.data() + used;
    std::size_t outLeft = buffer.size() - used;
    const std::size_t result = flushing ? iconv(cd, nullptr, nullptr, &out, &outLeft)
                                        : iconv(cd, &in, &inLeft, &out, &outLeft);
    const int error = errno;
    used = buffer.size() - outLeft;
    if (result != static_cast<std::size_t>(-1)) {
      if (flushing) break;
      flushing = true;  // a stateful encoding may still owe its closing bytes
      continue;
    }
    if (error == E2BIG) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    // EILSEQ (invalid, or no form in the target) or EINVAL (a sequence cut
    // short), at the byte at in.
    output.append(buffer.data(), used);
    failedAt = input.size() - inLeft;
    return false;
  }
  output.append(buffer.data(), used);
  return true;
}

bool CodesetFormsOfWindows1251(const char* codeset, std::array<std::string, 256>& forms) {
  TextConverter converter("UTF-8", codeset);
  if (!converter.Ok()) return false;
  std::string mark;
  std::size_t failedAt = 0;
  if (!converter.Convert("?", mark, failedAt)) mark = "?";
  for (int byte = 0; byte < 256; ++byte) {
    std::string utf8;
    AppendWindows1251AsUtf8(std::string_view(reinterpret_cast<const char*>(&byte), 1), utf8);
    std::string& form = forms[static_cast<std::size_t>(byte)];
    form.clear();
    // Each character alone, from the set's initial state back to it, so that
    // any sequence of forms is text of the set, a stateful one too.
    if (!converter.Convert(utf8, form, failedAt)) form = mark;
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

bool ToDirectoryText(std::string_view text, const char* codeset, std::string& out,
                     std::string& error) {
  out.clear();
  error.clear();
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
      error = std::string("the terminal's encoding ") + codeset + " is not known to iconv";
      return false;
    }
    std::size_t failedAt = 0;
    if (!decode.Convert(text, converted, failedAt)) {
      error = NotValidText(text, failedAt, codeset);
      return false;
    }
    utf8 = converted;
  }
  Windows1251Refusal refusal;
  if (Utf8ToWindows1251(utf8, out, refusal)) return true;
  // Only a UTF-8 terminal's own text can be malformed here: the other paths
  // made their UTF-8 themselves. Its positions are those of text, then.
  if (refusal.malformed) {
    error = NotValidText(text, refusal.position, codeset);
    return false;
  }
  // The character as it was typed, in the terminal's own encoding. A
  // Windows-1251 terminal has every character but NUL, which is named by its
  // code point alone.
  const std::string_view character = utf8.substr(refusal.position, refusal.length);
  std::string shown;
  if (kind == CodesetKind::kUtf8) {
    shown = character;
  } else if (kind == CodesetKind::kOther) {
    TextConverter back("UTF-8", codeset);
    std::size_t failedAt = 0;
    if (!back.Convert(character, shown, failedAt)) shown.clear();
  }
  error = Windows1251LacksMessage(refusal.character, shown);
  return false;
}
