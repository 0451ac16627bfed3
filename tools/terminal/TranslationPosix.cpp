// The catalogue on POSIX systems: the C library's gettext (glibc's libintl),
// with the catalogues' folder found from the program's own path when the
// first text is translated. The C library reads the catalogue itself, with
// the first text that it looks up.
#include <libintl.h>
#include <limits.h>
#include <unistd.h>

#include <clocale>
#include <string>
#include <string_view>

#include "tools/terminal/Translation.h"

namespace {

constexpr const char* kDomain = "zorgul";

// The folder of the running program, from /proc/self/exe; empty when the
// system does not say.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  const std::string program(path, static_cast<std::size_t>(length));
  const std::size_t slash = program.rfind('/');
  return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

// Whether the messages' locale is the C or POSIX one (C.UTF-8 too), whose
// texts are the program's own: no catalogue is looked for then.
bool PlainMessages() {
  const char* name = std::setlocale(LC_MESSAGES, nullptr);
  if (name == nullptr) return true;
  const std::string_view locale(name);
  return locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
}

// Binds the catalogue's folder on the first call; whether a catalogue is to
// be asked at all.
bool Bound() {
  static const bool kBound = [] {
    if (PlainMessages()) return false;
    const std::string folder = ProgramFolder();
    if (folder.empty()) return false;  // English: no catalogue can be found
    bindtextdomain(kDomain, (folder + "/../share/locale").c_str());
    // The program's texts are UTF-8 whatever the locale's encoding.
    bind_textdomain_codeset(kDomain, "UTF-8");
    return true;
  }();
  return kBound;
}

}  // namespace

void StartTranslation() {
  if (Bound()) textdomain(kDomain);
}

const char* Translated(const char* english) { return Bound() ? dgettext(kDomain, english) : english; }
