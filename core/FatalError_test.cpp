#include "core/FatalError.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "testing/ChildProcess.h"

namespace {

void WriteRaw(const char* text) {
  const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

// A stand-in for the window layer's box: it shows what it was given on
// standard error, where the parent process can see it.
void RecordingBox(const char* caption, const char* message) {
  WriteRaw("box caption=");
  WriteRaw(caption);
  WriteRaw(" message=");
  WriteRaw(message);
  WriteRaw("\n");
}

// A box that fails in its turn, as one that runs out of memory would.
void FailingBox(const char* caption, const char* message) {
  RecordingBox(caption, message);
  FatalError("nested");
}

struct ShowsDestruction {
  ~ShowsDestruction() { WriteRaw("destructor ran\n"); }
};

void ShowExitHandler() { WriteRaw("exit handler ran\n"); }

struct ChildOutcome {
  bool exited = false;
  int exitCode = -1;
  std::string errorOutput;
};

// Runs body in a child process: this test program again, running only the
// current test, which there runs the body of the same call (counted in
// order) and nothing else, ending with status 99 should the body return.
// Reports how the child ended and everything it wrote on standard error.
ChildOutcome RunInChild(const std::function<void()>& body) {
  static int calls = 0;
  const int call = ++calls;
  ChildOutcome outcome;
  if (const char* wanted = std::getenv("ZORGUL_FATAL_CHILD")) {
    if (std::atoi(wanted) == call) {
      body();
      WriteRaw("returned\n");
      _exit(99);
    }
    return outcome;  // another call's child: only its own body runs
  }
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  ChildOptions options;
  options.env = {"ZORGUL_FATAL_CHILD=" + std::to_string(call)};
  options.seconds = 60;
  const ChildResult run =
      RunChild(ThisProgram(),
               {std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()}, options);
  outcome.exited = run.status >= 0;
  outcome.exitCode = run.status;
  outcome.errorOutput = run.err;
#ifdef _WIN32
  // Standard error is a text stream there, whose lines end in CR LF.
  for (std::size_t at = outcome.errorOutput.find("\r\n"); at != std::string::npos;
       at = outcome.errorOutput.find("\r\n", at)) {
    outcome.errorOutput.erase(at, 1);
  }
#endif
  return outcome;
}

TEST(FatalErrorTest, SharedMessagesAndCaption) {
  EXPECT_STREQ(FatalMessages[kOutOfMemory], "Out of memory");
  EXPECT_STREQ(FatalMessages[kBoundaryError], "Boundary error");
  EXPECT_STREQ(kFatalCaption, "Fatal error");
}

TEST(FatalErrorDeathTest, EndsTheProcessWithCodeOneAndItsMessage) {
  EXPECT_EXIT(FatalError("Boundary error"), ::testing::ExitedWithCode(1), "Fatal error: Boundary error");
  EXPECT_EXIT(FatalError(FatalMessages[kOutOfMemory]), ::testing::ExitedWithCode(1),
              "Fatal error: Out of memory");
}

TEST(FatalErrorDeathTest, ShowsTheRegisteredBoxBeforeTheEnd) {
  EXPECT_EXIT(
      {
        SetFatalBox(RecordingBox);
        FatalError("Boundary error");
      },
      ::testing::ExitedWithCode(1),
      "Fatal error: Boundary error\nbox caption=Fatal error message=Boundary error\n");
}

// The whole of standard error, checked exactly: the line, then the box, then
// nothing: no destructor, no exit handler, no return to the caller.
TEST(FatalErrorTest, WritesExactlyTheLineAndTheBoxThenExits) {
  struct Case {
    const char* name;
    const char* message;
    FatalBoxFunction box;
    const char* expected;
    void (*end)(const char*) = FatalError;
  };
  const Case cases[] = {
      {"out of memory, no box", FatalMessages[kOutOfMemory], nullptr, "Fatal error: Out of memory\n"},
      {"boundary error with box", FatalMessages[kBoundaryError], RecordingBox,
       "Fatal error: Boundary error\nbox caption=Fatal error message=Boundary error\n"},
      {"caller's own message", "[TStreamDbf::Findvstrings] Out of Memory", RecordingBox,
       "Fatal error: [TStreamDbf::Findvstrings] Out of Memory\n"
       "box caption=Fatal error message=[TStreamDbf::Findvstrings] Out of Memory\n"},
      {"empty message", "", nullptr, "Fatal error: \n"},
      {"box that fails itself is not shown twice", "Out of memory", FailingBox,
       "Fatal error: Out of memory\nbox caption=Fatal error message=Out of memory\n"
       "Fatal error: nested\n"},
      {"without the box, one being registered", "Out of memory", RecordingBox,
       "Fatal error: Out of memory\n", FatalErrorWithoutBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildOutcome outcome = RunInChild([&c] {
      if (std::atexit(ShowExitHandler) != 0) WriteRaw("atexit failed\n");
      ShowsDestruction local;
      SetFatalBox(c.box);
      c.end(c.message);
    });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.errorOutput, c.expected);
  }
}

TEST(FatalErrorTest, BoxCanBeRemovedAgain) {
  const ChildOutcome outcome = RunInChild([] {
    SetFatalBox(RecordingBox);
    SetFatalBox(nullptr);
    FatalError("Boundary error");
  });
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_EQ(outcome.errorOutput, "Fatal error: Boundary error\n");
}

// A command-line tool's fatal error: its name starts the line and its own
// exit code ends the process, since 1 is one of its answers.
TEST(FatalErrorTest, AToolEndsWithItsOwnCodeAndName) {
  const ChildOutcome outcome = RunInChild([] {
    SetFatalExit("zorgul-find", 2);
    FatalError(FatalMessages[kOutOfMemory]);
  });
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_EQ(outcome.errorOutput, "zorgul-find: fatal error: Out of memory\n");
}

}  // namespace
