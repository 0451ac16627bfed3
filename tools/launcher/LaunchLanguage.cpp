#include "tools/launcher/LaunchLanguage.h"

#include <libintl.h>

#include <cstring>

std::string CatalogueLanguage() {
  // The empty text's translation in a catalogue is its header, whose
  // "Language: " line names the catalogue's language; without a catalogue
  // the empty text comes back as it is. The domain is the default one that
  // StartTranslation made the program's. (A named empty text, so that
  // xgettext does not take it for a text to translate.)
  static const char kHeader[] = "";
  const char* header = gettext(kHeader);
  const char* line = header;
  while (line != nullptr && *line != '\0') {
    const char* end = std::strchr(line, '\n');
    const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - line) : std::strlen(line);
    constexpr const char kKey[] = "Language: ";
    constexpr std::size_t kKeyLength = sizeof kKey - 1;
    if (length > kKeyLength && std::strncmp(line, kKey, kKeyLength) == 0) {
      return std::string(line + kKeyLength, length - kKeyLength);
    }
    line = end != nullptr ? end + 1 : nullptr;
  }
  return {};
}
