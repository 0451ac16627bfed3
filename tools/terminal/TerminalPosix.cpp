// The terminal of POSIX systems: the locale's character set, and bytes as
// they are.
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "core/PrintableText.h"
#include "core/TString.h"
#include "tools/terminal/Terminal.h"
#include "tools/terminal/TextEncoding.h"
#include "tools/terminal/Translation.h"

namespace {

struct Category {
  int mask;
  const char* variable;
};

// The categories that setlocale(LC_ALL, "") sets from the environment, the
// character set first.
constexpr Category kCategories[] = {
    {LC_CTYPE_MASK, "LC_CTYPE"},       {LC_COLLATE_MASK, "LC_COLLATE"}, {LC_MESSAGES_MASK, "LC_MESSAGES"},
    {LC_MONETARY_MASK, "LC_MONETARY"}, {LC_NUMERIC_MASK, "LC_NUMERIC"}, {LC_TIME_MASK, "LC_TIME"},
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
  return Translated("of the environment");
}

}  // namespace

std::string TerminalCodeset(std::string& warning) {
  warning.clear();
  if (std::setlocale(LC_ALL, "") == nullptr) {
    warning =
        Substituted(Translated("the locale %s cannot be set: it is not installed"), {MissingLocale()});
    // The character set is all that the tools need of the locale; its own
    // category may still be there; whether it is, is read back below.
    (void)std::setlocale(LC_CTYPE, "");
  }
  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  const bool plain = ctype == nullptr || std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0;
  std::string codeset = plain ? "UTF-8" : nl_langinfo(CODESET);
  if (!warning.empty()) warning += Substituted(Translated("; texts are taken as %s"), {codeset});
  return codeset;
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

bool WriteText(std::FILE* stream, std::string_view utf8) {
  return utf8.empty() || std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
}
