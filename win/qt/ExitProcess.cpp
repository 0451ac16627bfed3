// The end of the process without shutting down.
#include "win/qt/ExitProcess.h"

#include <unistd.h>

#include <cstdio>

void ExitProcess(UINT code) {
  // Output already written must reach its files, but no destructor runs.
  std::fflush(nullptr);
  _exit(static_cast<int>(code));
}
