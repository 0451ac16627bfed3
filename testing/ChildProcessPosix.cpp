// The runner of child processes on POSIX systems: posix_spawn, with the
// child's streams, working folder, session, ignored signals and file size
// limit set for the spawn, and waitpid.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "testing/ChildProcess.h"
#include "testing/ChildProcessParts.h"

extern char** environ;

std::vector<std::string> ChildProcess::Parts::ThisEnvironment() {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  return environment;
}

bool ChildProcess::Parts::OutCaught() const {
  return options.stdout_stream == kNoChildStream && !options.output_pipe && !options.terminal_output;
}

bool ChildProcess::Parts::ErrCaught() const {
  return options.stderr_stream == kNoChildStream && !options.terminal_error;
}

bool ChildProcess::Parts::OpenTerminal(int& slave, std::string& slave_name) {
  terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return false;
  slave_name = ptsname(terminal);
  // Raw mode is set on the slave side here, before the child writes.
  slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios mode{};
  if (slave < 0 || tcgetattr(slave, &mode) != 0) return false;
  cfmakeraw(&mode);
  return tcsetattr(slave, TCSANOW, &mode) == 0;
}

int ChildProcess::Parts::Spawn(const std::string& program, const posix_spawn_file_actions_t& actions,
                               const posix_spawnattr_t& attributes, char* const* argv, char* const* envp,
                               bool prepared, int& spawn_error) {
  // A spawned child keeps the signals that this process ignores and its
  // limits: both are set here for the spawn alone (the soft file size
  // limit only, so that it can be raised again).
  std::vector<struct sigaction> kept(options.ignored_signals.size());
  for (std::size_t i = 0; i < options.ignored_signals.size(); ++i) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(options.ignored_signals[i], &ignore, &kept[i]);
  }
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  const rlimit kept_limit = limit;
  if (options.file_size_limit != RLIM_INFINITY) {
    limit.rlim_cur = options.file_size_limit;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  const int spawned =
      prepared ? posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp) : -1;
  spawn_error = spawned > 0 ? spawned : errno;
  setrlimit(RLIMIT_FSIZE, &kept_limit);
  for (std::size_t i = 0; i < options.ignored_signals.size(); ++i) {
    sigaction(options.ignored_signals[i], &kept[i], nullptr);
  }
  return spawned;
}

void ChildProcess::Parts::Start(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> entries = options.own_environment ? options.env : Environment(options.env);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::fflush(nullptr);

  // The pipes' ends and the pseudo-terminal's sides that the child gets are
  // closed here once it has them; this process's are closed on exec, so that
  // no other child holds them.
  int input_ends[2] = {-1, -1};
  int output_ends[2] = {-1, -1};
  int slave = -1;
  std::string slave_name;
  bool prepared = (!options.input_pipe || pipe2(input_ends, O_CLOEXEC) == 0) &&
                  (!options.output_pipe || pipe2(output_ends, O_CLOEXEC) == 0);
  const bool on_terminal = options.terminal_output || options.terminal_error;
  if (prepared && on_terminal) prepared = OpenTerminal(slave, slave_name);

  // The child's standard streams and working folder are set by the spawn's
  // own file actions, so that no code of this process runs in the child.
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) prepared = false;
  if (posix_spawnattr_init(&attributes) != 0) prepared = false;
  const auto opened = [&](int fd, const char* path, int flags) {
    return posix_spawn_file_actions_addopen(&actions, fd, path, flags, 0600) == 0;
  };
  const auto copied = [&](int from, int fd) {
    return posix_spawn_file_actions_adddup2(&actions, from, fd) == 0;
  };
  const int created = O_WRONLY | O_CREAT | O_TRUNC;
  if (prepared) {
    prepared = (options.input_pipe ? copied(input_ends[0], 0) : opened(0, "/dev/null", O_RDONLY)) &&
               (options.stdout_stream != kNoChildStream ? copied(options.stdout_stream, 1)
                : options.output_pipe                   ? copied(output_ends[1], 1)
                : options.terminal_output               ? opened(1, slave_name.c_str(), O_RDWR)
                                                        : opened(1, out_path.c_str(), created)) &&
               (options.stderr_stream != kNoChildStream ? copied(options.stderr_stream, 2)
                : options.terminal_error                ? opened(2, slave_name.c_str(), O_RDWR)
                                                        : opened(2, err_path.c_str(), created));
  }
  if (prepared && !options.cwd.empty()) {
    prepared = posix_spawn_file_actions_addchdir_np(&actions, options.cwd.c_str()) == 0;
  }
  // On a terminal, a session of its own, in which the first open of the
  // terminal makes it the child's controlling terminal.
  if (prepared && on_terminal) {
    prepared = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID) == 0;
  }
  int spawn_error = 0;
  const int spawned =
      Spawn(program, actions, attributes, argv.data(), envp.data(), prepared, spawn_error);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  for (int fd : {input_ends[0], output_ends[1], slave}) {
    if (fd >= 0) close(fd);
  }
  input = input_ends[1];
  output = output_ends[0];
  started = spawned == 0;
  if (!started) {
    result.err = "ChildProcess: posix_spawn failed: " + std::string(std::strerror(spawn_error));
    for (int* fd : {&input, &output, &terminal}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
  }
}

bool ChildProcess::Parts::ReadTerminal(int milliseconds) {
  pollfd ready{terminal, POLLIN, 0};
  const int polled = poll(&ready, 1, milliseconds);
  if (polled <= 0) return polled == 0 || errno == EINTR;
  char buffer[65536];
  const ssize_t got = read(terminal, buffer, sizeof buffer);
  if (got > 0) {
    result.terminal.append(buffer, static_cast<std::size_t>(got));
    return true;
  }
  // The end of the child's side reads as an error (EIO).
  return got < 0 && errno == EINTR;
}

void ChildProcess::Parts::Finish() {
  const bool watched = options.seconds > 0 || !options.until.empty();
  // Read the terminal while the child writes, so that it never waits on a
  // full terminal, and to its end after the child ended.
  bool reading = terminal >= 0;
  bool exited = false;
  int status = 0;
  while (!exited || reading) {
    if (!exited) {
      const bool block = !watched && !reading;
      const pid_t ended = waitpid(pid, &status, block ? 0 : WNOHANG);
      if (ended == pid) {
        exited = true;
      } else if (ended < 0 && errno != EINTR) {
        break;
      } else if (ended == 0 && !result.killed && EndNow()) {
        kill(pid, SIGKILL);
        result.killed = true;
      }
    }
    if (reading) {
      reading = ReadTerminal(10);
    } else if (!exited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (exited && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (exited && WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  for (int* fd : {&output, &terminal}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  if (OutCaught()) result.out = ReadText(out_path);
  if (ErrCaught()) result.err += ReadText(err_path);
}

char ChildProcess::ReadOutputByte() {
  char byte = 0;
  for (;;) {
    const ssize_t got = parts_->output >= 0 ? read(parts_->output, &byte, 1) : 0;
    if (got == 1) return byte;
    if (got == 0 || errno != EINTR) return 0;
  }
}

void ChildProcess::CloseInput() {
  if (parts_->input >= 0) close(parts_->input);
  parts_->input = -1;
}

bool ChildProcess::Signal(int number) {
  return parts_->started && !parts_->waited && kill(parts_->pid, number) == 0;
}

std::string ThisProgram() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  return path;
}
