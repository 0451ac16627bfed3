// zorgul.exe --version started from a console: the window program has no
// console of its own, yet the text reaches the console that it was started
// from, as characters, whether the console is given as its standard output
// or the program is started as cmd.exe starts a window program, without
// handles (Windows then gives it none, and it writes to the console of the
// process that started it; Wine gives it that console's handles). The
// console is one of this test's own, made with AllocConsole (Wine needs a
// display for one, else the test is skipped), in the code page 866 of a
// Russian console.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLineAnswer.h"
#include "testing/ChildProcess.h"

namespace {

std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         wide.data(), static_cast<int>(wide.size()));
  wide.resize(static_cast<std::size_t>(size > 0 ? size : 0));
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  std::string utf8(wide.size() * 3, '\0');
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.resize(static_cast<std::size_t>(size > 0 ? size : 0));
  return utf8;
}

// A console of this process's own while the object lasts, and what its
// screen shows.
class OwnConsole {
 public:
  OwnConsole() {
    ::FreeConsole();
    if (!::AllocConsole()) return;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    screen_ = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            &inherit, OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    ok_ =
        screen_ != INVALID_HANDLE_VALUE && ::GetConsoleMode(screen_, &mode) && ::SetConsoleOutputCP(866);
  }
  ~OwnConsole() {
    if (screen_ != INVALID_HANDLE_VALUE) ::CloseHandle(screen_);
    ::FreeConsole();
  }
  OwnConsole(const OwnConsole&) = delete;
  OwnConsole& operator=(const OwnConsole&) = delete;

  bool Ok() const { return ok_; }
  HANDLE Screen() const { return screen_; }

  // The screen's lines up to the cursor's, without their trailing spaces,
  // each ended by LF, in UTF-8; the screen is emptied for the next run.
  std::string TakeText() {
    std::string text;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(screen_, &info)) return text;
    for (SHORT y = 0; y < info.dwCursorPosition.Y; ++y) {
      std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
      DWORD read = 0;
      ::ReadConsoleOutputCharacterW(screen_, line.data(), static_cast<DWORD>(line.size()), COORD{0, y},
                                    &read);
      line.resize(read);
      while (!line.empty() && line.back() == L' ') line.pop_back();
      text += Utf8(line) + "\n";
    }
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    ::FillConsoleOutputCharacterW(screen_, L' ', cells, COORD{0, 0}, &done);
    ::SetConsoleCursorPosition(screen_, COORD{0, 0});
    return text;
  }

 private:
  HANDLE screen_ = INVALID_HANDLE_VALUE;
  bool ok_ = false;
};

// Starts zorgul.exe with arguments as cmd.exe starts a window program: no
// standard handles given, none inherited; its exit status, or -1.
int RunWithoutHandles(const std::string& arguments) {
  std::wstring line = L"\"" + Wide(ZORGUL_BINARY) + L"\" " + Wide(arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
    return -1;
  }
  ::CloseHandle(process.hThread);
  DWORD status = 0;
  const bool ended = ::WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0 &&
                     ::GetExitCodeProcess(process.hProcess, &status);
  if (!ended) ::TerminateProcess(process.hProcess, 1);
  ::CloseHandle(process.hProcess);
  return ended ? static_cast<int>(status) : -1;
}

}  // namespace

TEST(ZorgulConsoleTest, VersionReachesTheConsoleItWasStartedFrom) {
  OwnConsole console;
  if (!console.Ok()) GTEST_SKIP() << "no console can be made here (Wine needs a display for one)";
  const std::string version = CommandLineAnswer({"--version"}).value_or("");
  ASSERT_FALSE(version.empty());
  {
    SCOPED_TRACE("the console as standard output");
    ChildOptions options;
    options.stdout_stream = console.Screen();
    options.stderr_stream = console.Screen();
    options.seconds = 60;
    EXPECT_EQ(RunChild(ZORGUL_BINARY, {"--version"}, options).status, 0);
    EXPECT_EQ(console.TakeText(), version);
  }
  {
    SCOPED_TRACE("no standard handles: the starter's console");
    EXPECT_EQ(RunWithoutHandles("--version"), 0);
    EXPECT_EQ(console.TakeText(), version);
  }
}
