// What the runner of child processes keeps of one child. Private to the
// runner: ChildProcess.cpp holds what both systems do alike, and
// ChildProcessPosix.cpp or ChildProcessWin32.cpp (CMake builds one) the
// system's own part, declared here once. Tests only; not thread-safe.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#ifndef _WIN32
#include <spawn.h>
#include <sys/types.h>
#endif

#include "testing/ChildProcess.h"
#include "testing/TestFolder.h"

struct ChildProcess::Parts {
  ChildOptions options;
  TestFolder capture;
  std::string out_path;
  std::string err_path;
  std::chrono::steady_clock::time_point deadline;
  bool started = false;
  bool waited = false;
  ChildResult result;                   // its err says why when the child was not started
  ChildStream input = kNoChildStream;   // the parent's end of the child's standard input
  ChildStream output = kNoChildStream;  // the parent's end of the child's standard output
#ifdef _WIN32
  void* process = nullptr;  // the child's process and its first thread (HANDLEs)
  void* thread = nullptr;
#else
  pid_t pid = -1;
  int terminal = -1;  // the pseudo-terminal's master side
#endif

  // Both systems alike (ChildProcess.cpp).
  // Whether the child is to be killed now, while it runs.
  bool EndNow();
  // The bytes of the file at path as text (empty when it cannot be read).
  static std::string ReadText(const std::string& path);
  // This process's environment with the "NAME=VALUE" entries of env
  // replacing or adding to it.
  static std::vector<std::string> Environment(const std::vector<std::string>& env);

  // Each system's own (ChildProcessPosix.cpp, ChildProcessWin32.cpp).
  // Whether the child's standard output, and its standard error, are caught
  // in the files of capture.
  bool OutCaught() const;
  bool ErrCaught() const;
  // Starts the child; on failure started stays false and result.err says
  // why.
  void Start(const std::string& program, const std::vector<std::string>& args);
  // Waits until the child ends, killing it when EndNow says so, and fills
  // result.
  void Finish();
  // This process's environment, one "NAME=VALUE" entry each.
  static std::vector<std::string> ThisEnvironment();
#ifndef _WIN32
  // Opens the pseudo-terminal: its master side in terminal, its slave side
  // in raw mode in slave, whose name is slave_name; false on failure.
  bool OpenTerminal(int& slave, std::string& slave_name);
  // Spawns program with the file actions and attributes that Start made
  // (when prepared; otherwise nothing is spawned), with the signals of
  // options ignored and its file size limit set for the spawn alone:
  // posix_spawn's result, or -1 when nothing was spawned, with the error
  // in spawn_error.
  int Spawn(const std::string& program, const posix_spawn_file_actions_t& actions,
            const posix_spawnattr_t& attributes, char* const* argv, char* const* envp, bool prepared,
            int& spawn_error);
  // Reads what the pseudo-terminal holds, waiting at most milliseconds for
  // it; false once the child's side is closed.
  bool ReadTerminal(int milliseconds);
#endif
};
