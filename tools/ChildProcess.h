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
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "TestFolder.h"

extern char** environ;

struct ChildResult {
  int status = -1;  // the exit status, or -1 when the child did not exit normally
  int signal = 0;   // the signal that ended the child, or 0
  bool killed = false;  // the child outlived its time and was killed
  std::string out;
  std::string err;
};

struct ChildOptions {
  std::string cwd;               // the child's working folder (empty: this process's)
  std::vector<std::string> env;  // "NAME=VALUE" entries that replace or add to the environment
  int stdoutFd = -1;             // the child's standard output (-1: caught in out)
  std::vector<int> ignoredSignals;  // set to be ignored in the child, which keeps that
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

  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int stdoutFd = options.stdoutFd >= 0 ? options.stdoutFd : out;
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(stdoutFd, 1) < 0 ||
        dup2(err, 2) < 0) {
      _exit(127);
    }
    for (int ignored : options.ignoredSignals) signal(ignored, SIG_IGN);
    const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
    if (options.fileSizeLimit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(124);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(125);
  }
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
  const std::vector<std::uint8_t> out = TestFolder::ReadBytes(outPath);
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
