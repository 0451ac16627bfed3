#include "FatalError.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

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

// Runs body in a child process with its standard error in a pipe, and reports
// how the child ended and everything that it wrote there.
ChildOutcome RunInChild(const std::function<void()>& body) {
  ChildOutcome outcome;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    ADD_FAILURE() << "pipe failed";
    return outcome;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    dup2(pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[1]);
    body();
    WriteRaw("returned\n");
    _exit(99);
  }
  close(pipeEnds[1]);
  char chunk[256];
  ssize_t got;
  while ((got = read(pipeEnds[0], chunk, sizeof chunk)) > 0) {
    outcome.errorOutput.append(chunk, static_cast<std::size_t>(got));
  }
  close(pipeEnds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << "fork or waitpid failed";
    return outcome;
  }
  outcome.exited = WIFEXITED(status);
  outcome.exitCode = outcome.exited ? WEXITSTATUS(status) : -1;
  return outcome;
}

TEST(FatalErrorTest, SharedMessagesAndCaption) {
  EXPECT_STREQ(FatalMessages[kOutOfMemory], "Out of memory");
  EXPECT_STREQ(FatalMessages[kBoundaryError], "Boundary error");
  EXPECT_STREQ(kFatalCaption, "Fatal error");
}

TEST(FatalErrorDeathTest, EndsTheProcessWithCodeOneAndItsMessage) {
  EXPECT_EXIT(FatalError("Boundary error"), ::testing::ExitedWithCode(1),
              "Fatal error: Boundary error");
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
  };
  const Case cases[] = {
      {"out of memory, no box", FatalMessages[kOutOfMemory], nullptr,
       "Fatal error: Out of memory\n"},
      {"boundary error with box", FatalMessages[kBoundaryError], RecordingBox,
       "Fatal error: Boundary error\nbox caption=Fatal error message=Boundary error\n"},
      {"caller's own message", "[TStreamDbf::Findvstrings] Out of Memory", RecordingBox,
       "Fatal error: [TStreamDbf::Findvstrings] Out of Memory\n"
       "box caption=Fatal error message=[TStreamDbf::Findvstrings] Out of Memory\n"},
      {"empty message", "", nullptr, "Fatal error: \n"},
      {"box that fails itself is not shown twice", "Out of memory", FailingBox,
       "Fatal error: Out of memory\nbox caption=Fatal error message=Out of memory\n"
       "Fatal error: nested\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildOutcome outcome = RunInChild([&c] {
      std::atexit(ShowExitHandler);
      ShowsDestruction local;
      SetFatalBox(c.box);
      FatalError(c.message);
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

}  // namespace
