// The catalogue on POSIX systems: the C library's gettext (glibc's libintl),
// with the catalogues' folder found from the program's own path.
#include <libintl.h>
#include <limits.h>
#include <unistd.h>
#include <string>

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

}  // namespace

void StartTranslation() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return;  // English: no catalogue can be found
  bindtextdomain(kDomain, (folder + "/../share/locale").c_str());
  // The program's texts are UTF-8 whatever the locale's encoding.
  bind_textdomain_codeset(kDomain, "UTF-8");
  textdomain(kDomain);
}

const char* Translated(const char* english) { return dgettext(kDomain, english); }
