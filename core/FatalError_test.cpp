#include "FatalError.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif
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

#ifdef _WIN32
// Runs body in a child process: this test program again, running only the
// current test, which there runs the body of the same call (counted in
// order) and nothing else. Its standard error goes to a pipe.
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
  std::wstring command = L"child --gtest_filter=";
  for (const char* c = test->test_suite_name(); *c; ++c) command += static_cast<wchar_t>(*c);
  command += L'.';
  for (const char* c = test->name(); *c; ++c) command += static_cast<wchar_t>(*c);
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  HANDLE nothing = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherit, OPEN_EXISTING, 0, nullptr);
  if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
    ADD_FAILURE() << "CreatePipe failed";
    return outcome;
  }
  ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing;
  startup.hStdOutput = nothing;
  startup.hStdError = writeEnd;
  PROCESS_INFORMATION process{};
  ::SetEnvironmentVariableA("ZORGUL_FATAL_CHILD", std::to_string(call).c_str());
  const bool started = ::CreateProcessW(self, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process) != FALSE;
  ::SetEnvironmentVariableA("ZORGUL_FATAL_CHILD", nullptr);
  ::CloseHandle(writeEnd);
  ::CloseHandle(nothing);
  if (!started) {
    ::CloseHandle(readEnd);
    ADD_FAILURE() << "CreateProcess failed";
    return outcome;
  }
  char chunk[256];
  DWORD got = 0;
  while (::ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0) {
    outcome.errorOutput.append(chunk, got);
  }
  ::CloseHandle(readEnd);
  // Standard error is a text stream here, whose lines end in CR LF.
  for (std::size_t at = outcome.errorOutput.find("\r\n"); at != std::string::npos;
       at = outcome.errorOutput.find("\r\n", at)) {
    outcome.errorOutput.erase(at, 1);
  }
  DWORD code = 0;
  outcome.exited = ::WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0 &&
                   ::GetExitCodeProcess(process.hProcess, &code);
  outcome.exitCode = outcome.exited ? static_cast<int>(code) : -1;
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  return outcome;
}
#else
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

#endif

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
