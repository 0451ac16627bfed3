// Runs a built program as a child process for the tests of the tools and of
// the window against the lookup: its standard output and error are caught in
// files of a temporary folder (so that a large output cannot block the
// child), its standard input is empty. Options give the child another
// standard output, ignored signals, a limit on the size of the files it
// writes, and a time after which it is killed. Tests only; not thread-safe.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "TestFolder.h"

extern char** environ;

struct ChildResult {
  int status = -1;  // the exit status; -1 when the child could not be started or did not exit normally
  int signal = 0;   // the signal that ended the child, or 0
  bool killed = false;  // the child outlived its time and was killed
  std::string out;
  std::string err;
};

struct ChildOptions {
  std::string cwd;               // the child's working folder (empty: this process's)
  std::vector<std::string> env;  // "NAME=VALUE" entries that replace or add to the environment
  int stdoutFd = -1;             // the child's standard output (-1: caught in out)
  std::vector<int> ignoredSignals;  // ignored by the child (which keeps that through exec)
  rlim_t fileSizeLimit = RLIM_INFINITY;  // the largest file the child may write
  int seconds = 0;               // killed after this many seconds (0: waited for)
};

// Runs program with args under options.
inline ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                            const ChildOptions& options) {
  const std::string& cwd = options.cwd;
  const std::vector<std::string>& env = options.env;
  ChildResult result;
  TestFolder capture;
  if (!capture.Ok()) return result;
  const std::string outPath = capture.Path("out");
  const std::string errPath = capture.Path("err");

  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    for (const std::string& set : env) {
      const std::size_t equals = set.find('=');
      if (text.compare(0, equals + 1, set, 0, equals + 1) == 0) replaced = true;
    }
    if (!replaced) environment.push_back(text);
  }
  environment.insert(environment.end(), env.begin(), env.end());

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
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
  if (prepared && !cwd.empty()) {
    prepared = posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str()) == 0;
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
  std::fflush(nullptr);
  const int spawned = prepared ? posix_spawn(&pid, program.c_str(), &actions, nullptr,
                                             argv.data(), envp.data())
                               : -1;
  setrlimit(RLIMIT_FSIZE, &keptLimit);
  for (std::size_t i = 0; i < options.ignoredSignals.size(); ++i) {
    sigaction(options.ignoredSignals[i], &kept[i], nullptr);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return result;
  int status = 0;
  const std::time_t deadline = std::time(nullptr) + options.seconds;
  for (;;) {
    const pid_t ended = waitpid(pid, &status, options.seconds > 0 ? WNOHANG : 0);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) return result;
    if (ended == 0) {
      if (std::time(nullptr) >= deadline && !result.killed) {
        kill(pid, SIGKILL);
        result.killed = true;
      }
      usleep(10000);
    }
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  const std::vector<std::uint8_t> out =
      options.stdoutFd >= 0 ? std::vector<std::uint8_t>() : TestFolder::ReadBytes(outPath);
  const std::vector<std::uint8_t> err = TestFolder::ReadBytes(errPath);
  result.out.assign(out.begin(), out.end());
  result.err.assign(err.begin(), err.end());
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
