// The terminal of POSIX systems: the locale's character set and bytes as they
// are.
#include <clocale>
#include <langinfo.h>
#include <unistd.h>

#include "Terminal.h"

void StartTerminal(int&, char**&) { std::setlocale(LC_ALL, ""); }

std::string ArgumentCodeset() { return nl_langinfo(CODESET); }

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

bool TakesCharacters(std::FILE*) { return false; }

bool WriteText(std::FILE* stream, std::string_view utf8) {
  return utf8.empty() || std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
}

bool TextSink::Write(const void* data, std::uint32_t count) {
  // Bytes need no whole characters.
  return WriteText(stream_, std::string_view(static_cast<const char*>(data), count));
}
