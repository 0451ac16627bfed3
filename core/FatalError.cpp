// Fatal errors: a line on standard error, the window layer's box if one is
// registered, then the end of the process without any destructor or atexit
// handler, since the state that led here cannot be trusted to clean up.
#include "core/FatalError.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>

const char* const FatalMessages[2] = {"Out of memory", "Boundary error"};

namespace {

FatalBoxFunction g_fatalBox = nullptr;
const char* g_program = nullptr;  // a tool's name, which starts the line
int g_exitCode = 1;

// Set once the first fatal error is being reported, so that a box which itself
// runs out of memory, or a second thread's fatal error, ends the process
// instead of opening a second box.
std::atomic<bool> g_reporting{false};

// write(2) goes straight to the descriptor: no stdio buffer that might need
// memory or be lost by _exit. A failed write is ignored; the exit code still
// tells what happened.
void WriteToStandardError(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    ssize_t written = write(STDERR_FILENO, text, left);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    text += written;
    left -= static_cast<std::size_t>(written);
  }
}

// "Fatal error: <message>", or a tool's "<program>: fatal error: <message>".
void WriteFatalLine(const char* message) {
  if (g_program != nullptr) {
    WriteToStandardError(g_program);
    WriteToStandardError(": fatal error: ");
  } else {
    WriteToStandardError("Fatal error: ");
  }
  WriteToStandardError(message != nullptr ? message : "");
  WriteToStandardError("\n");
}

// A crash or an abort inside the box ends the process as the box's return
// would have: its line is written, and the process was ending anyway.
extern "C" void EndWithFatalCode(int /*signal*/) { _exit(g_exitCode); }

}  // namespace

void SetFatalBox(FatalBoxFunction box) { g_fatalBox = box; }

void SetFatalExit(const char* program, int exitCode) {
  g_program = program;
  g_exitCode = exitCode;
}

void FatalError(const char* message) {
  if (message == nullptr) {
    message = "";
  }
  WriteFatalLine(message);
  if (g_fatalBox != nullptr && !g_reporting.exchange(true)) {
    for (const int number : {SIGSEGV, SIGABRT, SIGILL, SIGFPE}) std::signal(number, &EndWithFatalCode);
    g_fatalBox(kFatalCaption, message);
  }
  _exit(g_exitCode);
}

void FatalErrorWithoutBox(const char* message) {
  WriteFatalLine(message);
  _exit(g_exitCode);
}
