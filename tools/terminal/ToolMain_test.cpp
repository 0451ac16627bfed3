#include "tools/terminal/ToolMain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <stdexcept>

#include "core/FatalError.h"

namespace {

int Returns1(int, char**) { return 1; }
int RunsOutOfMemory(int, char**) { throw std::bad_alloc(); }
int FailsInTheLibrary(int, char**) { throw std::length_error("vector::_M_realloc_insert"); }
int ThrowsSomethingElse(int, char**) { throw 42; }
int EndsInFatalError(int, char**) { FatalError(FatalMessages[kOutOfMemory]); }

// The tool's status as its process ends it.
void RunAsTool(int (*body)(int, char**)) {
  char name[] = "tool";
  char* argv[] = {name, nullptr};
  std::exit(RunTool("zorgul-find", body, 1, argv));
}

// Every fatal end of a tool is status 2 and a line that names the tool; the
// tool's own statuses pass through.
TEST(ToolMainDeathTest, EveryFatalErrorEndsWithStatusTwoAndAMessage) {
  struct Case {
    const char* name;
    int (*body)(int, char**);
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"an answer of the tool", Returns1, 1, ""},
      {"a container that cannot grow", RunsOutOfMemory, 2, "zorgul-find: fatal error: Out of memory"},
      {"another exception of the library", FailsInTheLibrary, 2,
       "zorgul-find: fatal error: vector::_M_realloc_insert"},
      {"an exception of no known type", ThrowsSomethingElse, 2,
       "zorgul-find: fatal error: an unknown exception"},
      {"the library's own fatal error", EndsInFatalError, 2, "zorgul-find: fatal error: Out of memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(RunAsTool(c.body), ::testing::ExitedWithCode(c.status), c.message);
  }
}

}  // namespace
