// Runs a built program as a child process for the tests of the tools and of
// the window against the lookup: its standard output and error are caught in
// files of a temporary folder (so that a large output cannot block the
// child), its standard input is empty. Tests only; not thread-safe.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "TestFolder.h"

extern char** environ;

struct ChildResult {
  int status = -1;  // the exit status, or -1 when the child did not exit normally
  std::string out;
  std::string err;
};

// Runs program with args. cwd: the child's working folder (empty: this
// process's). env: "NAME=VALUE" entries that replace or add to this process's
// environment.
inline ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                            const std::string& cwd = "", const std::vector<std::string>& env = {}) {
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
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
      _exit(127);
    }
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(125);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  const std::vector<std::uint8_t> out = TestFolder::ReadBytes(outPath);
  const std::vector<std::uint8_t> err = TestFolder::ReadBytes(errPath);
  result.out.assign(out.begin(), out.end());
  result.err.assign(err.begin(), err.end());
  return result;
}
