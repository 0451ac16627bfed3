// Through the C++ runtime's terminate handler, which an exception that
// finds no handler calls on its own thread, the stack not yet unwound.
#include "win/UncaughtExceptions.h"

#include <cstdlib>
#include <exception>
#include <new>

#include "core/FatalError.h"

namespace {

[[noreturn]] void EndUncaught() {
  if (const std::exception_ptr uncaught = std::current_exception()) {
    try {
      std::rethrow_exception(uncaught);
    } catch (const std::bad_alloc&) {
      FatalError(FatalMessages[kOutOfMemory]);
    } catch (...) {
      // Left to the abort below.
    }
  }
  std::abort();
}

}  // namespace

void EndUncaughtOutOfMemoryAsFatal() { std::set_terminate(&EndUncaught); }
