// Runs a built program as a child process for the tests of the tools and of
// the window against the lookup: its standard output and error are caught in
// files of a temporary folder (so that a large output cannot block the
// child), its standard input is empty. Options give the child a time after
// which it is killed, a text of its standard error that ends it, and on
// POSIX systems another standard output, ignored signals and a limit on the
// size of the files it writes. posix_spawn on POSIX systems, CreateProcessW
// on Windows. Tests only; not thread-safe.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#include "TestFolder.h"

struct ChildResult {
  int status = -1;  // the exit status; -1 when the child could not be started or did not exit normally
  int signal = 0;   // the signal that ended the child, or 0
  bool killed = false;  // the child outlived its time, or showed the text it was ended at, and was killed
  std::string out;
  std::string err;
};

struct ChildOptions {
  std::string cwd;               // the child's working folder (empty: this process's)
  std::vector<std::string> env;  // "NAME=VALUE" entries that replace or add to the environment
  int seconds = 0;               // killed after this many seconds (0: waited for)
  // When not empty, the child is killed as soon as its standard error holds
  // this text: for a program that would then wait for a person.
  std::string until;
#ifndef _WIN32
  int stdoutFd = -1;             // the child's standard output (-1: caught in out)
  std::vector<int> ignoredSignals;  // ignored by the child (which keeps that through exec)
  rlim_t fileSizeLimit = RLIM_INFINITY;  // the largest file the child may write
#endif
};

namespace child_process {

inline std::string ReadText(const std::string& path) {
  const std::vector<std::uint8_t> bytes = TestFolder::ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// This process's environment with the "NAME=VALUE" entries of env replacing
// or adding to it.
inline std::vector<std::string> Environment(const std::vector<std::string>& env) {
  std::vector<std::string> environment;
#ifdef _WIN32
  wchar_t* block = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = block; entry && *entry; entry += std::wcslen(entry) + 1) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, entry, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1) ::WideCharToMultiByte(CP_UTF8, 0, entry, -1, text.data(), size, nullptr, nullptr);
    environment.push_back(text);
  }
  if (block) ::FreeEnvironmentStringsW(block);
#else
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
#endif
  std::vector<std::string> result;
  for (const std::string& text : environment) {
    bool replaced = false;
    for (const std::string& set : env) {
      const std::size_t equals = set.find('=');
      if (text.compare(0, equals + 1, set, 0, equals + 1) == 0) replaced = true;
    }
    if (!replaced) result.push_back(text);
  }
  result.insert(result.end(), env.begin(), env.end());
  return result;
}

#ifdef _WIN32
inline std::wstring Wide(const std::string& utf8) {
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size - 1 : 0), L'\0');
  if (size > 1) ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), size);
  return wide;
}

// A path of the build (a POSIX path when the tests run under Wine, whose
// drive Z: is the root of the host) as a Windows path.
inline std::string NativePath(const std::string& path) {
  std::string native = path;
  if (!native.empty() && native.front() == '/') native = "Z:" + native;
  for (char& c : native) {
    if (c == '/') c = '\\';
  }
  return native;
}

// One argument quoted for the command line, as the C runtime splits it.
inline std::wstring Quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
    } else if (c == L'"') {
      quoted.append(backslashes * 2 + 1, L'\\');
      backslashes = 0;
    } else {
      backslashes = 0;
    }
    quoted += c;
  }
  quoted.append(backslashes, L'\\');
  return quoted + L"\"";
}
#endif

}  // namespace child_process

// Runs program with args under options and waits until it ends (or is
// killed).
inline ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                            const ChildOptions& options) {
  ChildResult result;
  TestFolder capture;
  // A child that cannot be started says why in err, for the test's message.
  if (!capture.Ok()) {
    result.err = "RunChild: no folder for the child's output";
    return result;
  }
  const std::string outPath = capture.Path("out");
  const std::string errPath = capture.Path("err");
  const std::vector<std::string> environment = child_process::Environment(options.env);
  std::fflush(nullptr);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
  // Whether the child is to be killed now, while it runs.
  const auto endNow = [&] {
    if (options.seconds > 0 && std::chrono::steady_clock::now() >= deadline) return true;
    return !options.until.empty() &&
           child_process::ReadText(errPath).find(options.until) != std::string::npos;
  };
  const bool watched = options.seconds > 0 || !options.until.empty();

#ifdef _WIN32
  using child_process::Wide;
  std::wstring command = child_process::Quoted(Wide(child_process::NativePath(program)));
  for (const std::string& arg : args) command += L" " + child_process::Quoted(Wide(arg));
  std::wstring block;
  for (const std::string& entry : environment) block += Wide(entry) + L'\0';
  block += L'\0';
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE in = ::CreateFileW(L"NUL", GENERIC_READ, share, &inherit, OPEN_EXISTING, 0, nullptr);
  HANDLE out = ::CreateFileW(Wide(outPath).c_str(), GENERIC_WRITE, share, &inherit, CREATE_ALWAYS, 0, nullptr);
  HANDLE err = ::CreateFileW(Wide(errPath).c_str(), GENERIC_WRITE, share, &inherit, CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const std::wstring folder = Wide(options.cwd);
  const bool started =
      ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                       block.data(), options.cwd.empty() ? nullptr : folder.c_str(), &startup,
                       &process) != FALSE;
  const DWORD startError = started ? 0 : ::GetLastError();
  for (HANDLE handle : {in, out, err}) {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
  if (!started) {
    result.err = "RunChild: CreateProcessW failed with error " + std::to_string(startError);
    return result;
  }
  for (;;) {
    if (::WaitForSingleObject(process.hProcess, watched ? 20 : INFINITE) == WAIT_OBJECT_0) break;
    if (!result.killed && endNow()) {
      ::TerminateProcess(process.hProcess, 255);
      result.killed = true;
    }
  }
  DWORD code = 0;
  const bool known = ::GetExitCodeProcess(process.hProcess, &code) != FALSE;
  if (!result.killed && known) result.status = static_cast<int>(code);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  result.out = child_process::ReadText(outPath);
  // An exit code that reads as -1 is told apart from a child not started.
  if (!result.killed && result.status == -1) {
    result.err = known ? "RunChild: the child's exit code is 0xFFFFFFFF; " : "RunChild: no exit code; ";
  }
#else
  std::vector<std::string> entries = environment;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // The child's standard streams and working folder are set by the spawn's
  // own file actions, so no code of this process runs in the child.
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return result;
  bool prepared =
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
      (options.stdoutFd >= 0
           ? posix_spawn_file_actions_adddup2(&actions, options.stdoutFd, 1) == 0
           : posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(),
                                              O_WRONLY | O_CREAT | O_TRUNC, 0600) == 0) &&
      posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600) == 0;
  if (prepared && !options.cwd.empty()) {
    prepared = posix_spawn_file_actions_addchdir_np(&actions, options.cwd.c_str()) == 0;
  }
  // A spawned child keeps the signals that this process ignores and its
  // limits: both are set here for the spawn alone (the soft file size
  // limit only, so that it can be raised again).
  std::vector<struct sigaction> kept(options.ignoredSignals.size());
  for (std::size_t i = 0; i < options.ignoredSignals.size(); ++i) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(options.ignoredSignals[i], &ignore, &kept[i]);
  }
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  const rlimit keptLimit = limit;
  if (options.fileSizeLimit != RLIM_INFINITY) {
    limit.rlim_cur = options.fileSizeLimit;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  pid_t pid = -1;
  const int spawned = prepared ? posix_spawn(&pid, program.c_str(), &actions, nullptr,
                                             argv.data(), envp.data())
                               : -1;
  setrlimit(RLIMIT_FSIZE, &keptLimit);
  for (std::size_t i = 0; i < options.ignoredSignals.size(); ++i) {
    sigaction(options.ignoredSignals[i], &kept[i], nullptr);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    result.err = "RunChild: posix_spawn failed: " + std::string(std::strerror(spawned > 0 ? spawned : errno));
    return result;
  }
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(pid, &status, watched ? WNOHANG : 0);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) return result;
    if (ended == 0) {
      if (!result.killed && endNow()) {
        kill(pid, SIGKILL);
        result.killed = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (options.stdoutFd < 0) result.out = child_process::ReadText(outPath);
#endif
  result.err += child_process::ReadText(errPath);
  return result;
}

// Runs program with args. cwd: the child's working folder (empty: this
// process's). env: "NAME=VALUE" entries that replace or add to this process's
// environment.
inline ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                            const std::string& cwd = "", const std::vector<std::string>& env = {}) {
  ChildOptions options;
  options.cwd = cwd;
  options.env = env;
  return RunChild(program, args, options);
}
