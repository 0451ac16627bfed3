// Runs a built program as a child process for the tests of the tools and of
// the window against the lookup: its standard output and error are caught in
// files of a temporary folder (so that a large output cannot block the
// child), its standard input is empty. posix_spawn on POSIX systems,
// CreateProcessW on Windows. Tests only; not thread-safe.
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
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#include "TestFolder.h"

struct ChildResult {
  // The exit status; -1 when the child could not be started, did not exit
  // normally or was ended for waiting too long.
  int status = -1;
  std::string out;
  std::string err;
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

// Runs program with args and waits until it ends. cwd: the child's working
// folder (empty: this process's). env: "NAME=VALUE" entries that replace or
// add to this process's environment. until: when not empty, the child is
// ended as soon as its standard error holds this text (or after timeoutMs),
// for programs that would then wait for a person; its status is then -1.
inline ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                            const std::string& cwd = "", const std::vector<std::string>& env = {},
                            const std::string& until = "", int timeoutMs = 120000) {
  ChildResult result;
  TestFolder capture;
  if (!capture.Ok()) return result;
  const std::string outPath = capture.Path("out");
  const std::string errPath = capture.Path("err");
  const std::vector<std::string> environment = child_process::Environment(env);
  std::fflush(nullptr);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  const auto seen = [&] {
    return !until.empty() && child_process::ReadText(errPath).find(until) != std::string::npos;
  };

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
  const std::wstring folder = Wide(cwd);
  const bool started =
      ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                       block.data(), cwd.empty() ? nullptr : folder.c_str(), &startup, &process) != FALSE;
  for (HANDLE handle : {in, out, err}) {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
  if (!started) return result;
  bool ended = false;
  while (!ended) {
    ended = ::WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0;
    if (!ended && (seen() || std::chrono::steady_clock::now() > deadline)) break;
  }
  if (ended) {
    DWORD code = 0;
    if (::GetExitCodeProcess(process.hProcess, &code)) result.status = static_cast<int>(code);
  } else {
    ::TerminateProcess(process.hProcess, 255);
    ::WaitForSingleObject(process.hProcess, INFINITE);
  }
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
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
      posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600) == 0 &&
      posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600) == 0;
  if (prepared && !cwd.empty()) {
    prepared = posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str()) == 0;
  }
  pid_t pid = -1;
  const int spawned = prepared ? posix_spawn(&pid, program.c_str(), &actions, nullptr,
                                             argv.data(), envp.data())
                               : -1;
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return result;
  int status = 0;
  bool ended = false;
  while (!ended) {
    const pid_t done = waitpid(pid, &status, until.empty() ? 0 : WNOHANG);
    if (done == pid) {
      ended = true;
    } else if (done < 0 && errno != EINTR) {
      return result;
    } else if (seen() || std::chrono::steady_clock::now() > deadline) {
      break;
    } else if (done == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (ended) {
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  } else {
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
#endif
  result.out = child_process::ReadText(outPath);
  result.err = child_process::ReadText(errPath);
  return result;
}
