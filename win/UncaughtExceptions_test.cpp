#include "win/UncaughtExceptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <thread>

#include "core/FatalError.h"

namespace {

// The box as a stand-in writes what it was given, and on which thread.
std::thread::id g_thrower;

void ReportingBox(const char* caption, const char* message) {
  std::fprintf(stderr, "[box %s | %s | %s]\n", caption, message,
               std::this_thread::get_id() == g_thrower ? "the thrower's thread" : "another thread");
  std::fflush(stderr);
}

// A std::bad_alloc that leaves a thread of its own, as the toolkit's threads
// let theirs go, ends the process as exhausted memory does: the line, the
// box, exit code 1, and no abort.
TEST(UncaughtExceptionsDeathTest, ABadAllocThatLeavesAThreadIsExhaustedMemory) {
  EXPECT_EXIT(
      {
        SetFatalBox(&ReportingBox);
        EndUncaughtOutOfMemoryAsFatal();
        std::thread thrower([] {
          g_thrower = std::this_thread::get_id();
          throw std::bad_alloc();
        });
        thrower.join();
      },
      testing::ExitedWithCode(1),
      "Fatal error: Out of memory\r?\n\\[box Fatal error \\| Out of memory \\| the thrower's thread\\]");
}

// Any other exception is a fault of the program: it still aborts.
TEST(UncaughtExceptionsDeathTest, AnyOtherUncaughtExceptionStillAborts) {
  EXPECT_EXIT(
      {
        SetFatalBox(&ReportingBox);
        EndUncaughtOutOfMemoryAsFatal();
        std::thread thrower([] { throw std::logic_error("a fault"); });
        thrower.join();
      },
      [](int status) {
        return !testing::ExitedWithCode(1)(status) && !testing::ExitedWithCode(0)(status);
      },
      "");
}

}  // namespace
