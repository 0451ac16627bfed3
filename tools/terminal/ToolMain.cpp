// The tools' outermost frame. The message of a caught exception is written
// with the C library's stdio and no string of our own, since the memory may
// be gone.
#include "tools/terminal/ToolMain.h"

#include <cstdio>
#include <exception>
#include <new>

#include "core/FatalError.h"

namespace {

int Failed(const char* program, const char* what) {
  std::fflush(stdout);
  std::fputs(program, stderr);
  std::fputs(": fatal error: ", stderr);
  std::fputs(what, stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  return kToolFailure;
}

// Ends the tool as exhausted memory ends it, from inside the failed
// allocation: throwing std::bad_alloc needs memory of its own, which the
// C++ runtime may not have had room for at start, and then ends the
// process by a signal instead.
void EndOutOfMemory() { FatalError(FatalMessages[kOutOfMemory]); }

}  // namespace

int RunTool(const char* program, int (*body)(int argc, char** argv), int argc, char** argv) {
  SetFatalExit(program, kToolFailure);
  std::set_new_handler(EndOutOfMemory);
  try {
    return body(argc, argv);
  } catch (const std::bad_alloc&) {
    return Failed(program, FatalMessages[kOutOfMemory]);
  } catch (const std::exception& error) {
    return Failed(program, error.what());
  } catch (...) {
    return Failed(program, "an unknown exception");
  }
}
