// The command line's answer on a POSIX system: standard output, as any
// program's.
#include <cstdio>
#include <string>

#include "win/CWinApp.h"

bool AfxWriteCommandLineText(const std::string& text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return std::fflush(stdout) == 0 && written;
}
