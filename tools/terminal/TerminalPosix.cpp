// The terminal of POSIX systems: the locale's character set, and bytes in
// it.
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/PrintableText.h"
#include "core/TString.h"
#include "tools/terminal/Terminal.h"
#include "tools/terminal/TextEncoding.h"
#include "tools/terminal/Translation.h"

namespace {

struct Category {
  int id;
  int mask;
  const char* variable;
};

// The categories of the locale that the tools use, the character set first:
// the encoding of the terminal, and the language of the messages (the
// catalogue's and the system's own words for an error). The others (numbers,
// dates, collation) play no part in what the tools write, so their files are
// never read.
constexpr Category kCategories[] = {
    {LC_CTYPE, LC_CTYPE_MASK, "LC_CTYPE"},
    {LC_MESSAGES, LC_MESSAGES_MASK, "LC_MESSAGES"},
};

// A variable's value when it is set and not empty (an empty one counts as
// unset), else null.
const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// The locale that the environment names for category, as the C library
// takes it (LC_ALL, else the category's own variable, else LANG), and the
// variable that named it; null for none, the C locale.
const char* EnvironmentLocale(const Category& category, const char*& variable) {
  for (const char* name : {"LC_ALL", category.variable, "LANG"}) {
    if (const char* value = Variable(name)) {
      variable = name;
      return value;
    }
  }
  return nullptr;
}

// Whether name is the C or POSIX locale, or C with UTF-8, which the tools
// take as the C locale whose texts are UTF-8: nothing to load for it.
bool PlainLocale(std::string_view name) {
  const std::string_view base = name.substr(0, name.find('.'));
  if (base != "C" && base != "POSIX") return false;
  if (base.size() == name.size()) return true;
  const std::string_view codeset = name.substr(base.size() + 1);
  return codeset == "UTF-8" || codeset == "utf8";
}

// name with its character set as the C library names the locale's folder
// and its entry in the locale archive, as localedef and locale-gen install
// them ("ru_RU.UTF-8" as "ru_RU.utf8", "ru_RU.KOI8-R" as "ru_RU.koi8r"):
// letters in lower case, digits, nothing else, "iso" before a set of digits
// alone. Asked for by that name, the C library finds the locale at its first
// try instead of trying the name as written first.
std::string InstalledName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return std::string(name);
  const std::size_t at = name.find('@', dot);
  const std::string_view codeset = name.substr(dot + 1, at == std::string_view::npos ? at : at - dot - 1);
  std::string normal;
  bool digits_only = true;
  for (const char c : codeset) {
    if (std::isalpha(static_cast<unsigned char>(c))) {
      normal += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      digits_only = false;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      normal += c;
    }
  }
  if (digits_only) normal = "iso" + normal;
  std::string installed(name.substr(0, dot + 1));
  installed += normal;
  if (at != std::string_view::npos) installed += name.substr(at);
  return installed;
}

// Sets category from the environment. False when the locale named is not
// installed, with missing saying which and the variable that named it
// ("ru_RU.UTF-8 (LANG)"), escaped: the names come from the environment and
// may hold any bytes, and are never sent raw to a terminal.
bool SetCategory(const Category& category, std::string& missing) {
  const char* variable = nullptr;
  const char* name = EnvironmentLocale(category, variable);
  if (name == nullptr || PlainLocale(name)) return true;  // the C locale, as every program starts
  const std::string installed = InstalledName(name);
  if (std::setlocale(category.id, installed.c_str()) != nullptr) return true;
  // A locale installed by another name, as written.
  if (installed != name && std::setlocale(category.id, name) != nullptr) return true;
  missing = std::string(PrintableText(TString(name)).Data()) + " (" + variable + ")";
  return false;
}

// What the first call of TerminalCodeset found.
struct TerminalLocale {
  std::string codeset;
  std::string warning;
};

TerminalLocale FindTerminalLocale() {
  TerminalLocale found;
  std::string missing;
  for (const Category& category : kCategories) {
    std::string this_one;
    if (!SetCategory(category, this_one) && missing.empty()) missing = this_one;
  }
  // The C locale, which promises no more than ASCII, is taken as UTF-8.
  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  const bool plain = ctype == nullptr || std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0;
  found.codeset = plain ? "UTF-8" : nl_langinfo(CODESET);
  if (!missing.empty()) {
    found.warning =
        Substituted(Translated("the locale %s cannot be set: it is not installed"), {missing}) +
        Substituted(Translated("; texts are taken as %s"), {found.codeset});
  }
  return found;
}

}  // namespace

std::string TerminalCodeset(std::string& warning) {
  static const TerminalLocale kLocale = FindTerminalLocale();
  warning = kLocale.warning;
  return kLocale.codeset;
}

void StartTerminal(int&, char**&) {}

std::string ArgumentCodeset(const std::string& terminal_codeset) { return terminal_codeset; }

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

bool SameTerminal(int first, int second) {
  if (isatty(first) != 1 || isatty(second) != 1) return false;
  struct stat a;
  struct stat b;
  if (fstat(first, &a) != 0 || fstat(second, &b) != 0) return false;
  return a.st_rdev == b.st_rdev;
}

bool TakesCharacters(std::FILE*) { return false; }

bool LocaleEncodesFiles() { return true; }

bool WriteText(std::FILE* stream, std::string_view utf8, const std::string& codeset) {
  if (utf8.empty()) return true;
  const std::string bytes = Utf8ToCodeset(utf8, codeset.c_str());
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}
