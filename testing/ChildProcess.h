// The one runner of child processes for the tests: RunChild starts a program
// and waits for it; a ChildProcess runs beside the test (a holder of a lock,
// a writer into a pipe, this test program again in another role) until the
// test waits for it. The child's standard output and error are caught in
// files of a temporary folder (so that a large output cannot block the
// child), its standard input is empty; options give it pipes or other
// streams instead, a time after which it is killed, a text of its standard
// error that ends it, and on POSIX systems a pseudo-terminal, ignored
// signals and a limit on the size of the files it writes. posix_spawn on
// POSIX systems, CreateProcessW on Windows. Tests only; not thread-safe.
#pragma once

#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

struct ChildResult {
  int status = -1;  // the exit status; -1 when the child could not be started or did not exit normally
  int signal = 0;   // the signal that ended the child, or 0
  bool killed = false;  // the child outlived its time, or showed the text it was ended at, and was killed
  std::string out;
  std::string err;       // what the child wrote there, after the runner's own word when it failed
  std::string terminal;  // what the child wrote on its pseudo-terminal (ChildOptions::terminal_output,
                         // terminal_error)
};

// A stream of this process that the child gets as its standard output or
// error: a file descriptor on POSIX systems, a HANDLE on Windows, which must
// be inheritable there. The caller keeps it and closes it.
#ifdef _WIN32
using ChildStream = void*;
inline constexpr ChildStream kNoChildStream = nullptr;
#else
using ChildStream = int;
inline constexpr ChildStream kNoChildStream = -1;
#endif

struct ChildOptions {
  std::string cwd;               // the child's working folder (empty: this process's)
  std::vector<std::string> env;  // "NAME=VALUE" entries that replace or add to the environment
  bool own_environment = false;  // env is the child's whole environment: none of this process's
  int seconds = 0;               // killed after this many seconds (0: waited for)
  // When not empty, the child is killed as soon as its standard error holds
  // this text: for a program that would then wait for a person.
  std::string until;
  bool input_pipe = false;   // standard input is a pipe that ChildProcess::CloseInput ends
  bool output_pipe = false;  // standard output is a pipe that ChildProcess::ReadOutputByte reads
  ChildStream stdout_stream = kNoChildStream;  // another standard output (none: caught in out)
  ChildStream stderr_stream = kNoChildStream;  // another standard error (none: caught in err)
#ifndef _WIN32
  // Standard output, standard error or both on a new pseudo-terminal in raw
  // mode (bytes pass unchanged, no CR before an LF), the child's controlling
  // terminal in a session of its own; what reaches it is in
  // ChildResult::terminal. Another stream given takes precedence.
  bool terminal_output = false;
  bool terminal_error = false;
  std::vector<int> ignored_signals;        // ignored by the child (which keeps that through exec)
  rlim_t file_size_limit = RLIM_INFINITY;  // the largest file the child may write
#endif
};

// A child process, started by the constructor, that runs until Wait (or the
// destructor, which waits too) and never outlives the object.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const ChildOptions& options = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Whether the child was started; when not, Wait says why in err.
  bool Started() const;
  // The next byte of the child's standard output (ChildOptions::output_pipe),
  // or 0 at its end.
  char ReadOutputByte();
  // Ends the child's standard input (ChildOptions::input_pipe).
  void CloseInput();
#ifndef _WIN32
  // Sends the child a signal; false when it could not be sent.
  bool Signal(int number);
#endif
  // Ends the child's standard input, waits until the child ends (killing it
  // once its time is over or its text showed) and tells how it ended, with
  // what it wrote. A second call gives the same result.
  ChildResult Wait();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// Runs program with args under options and waits until it ends (or is
// killed).
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const ChildOptions& options);

// Runs program with args. cwd: the child's working folder (empty: this
// process's). env: "NAME=VALUE" entries that replace or add to this process's
// environment.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& cwd = "", const std::vector<std::string>& env = {});

// The path of this program itself, for a test that runs it again as a child.
std::string ThisProgram();

// Entries for ChildOptions::env: every "NAME=" of unset (empty, which counts
// as unset), but where set has an entry of the same name, that entry; so a
// child sees of those variables only the values that set gives.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& unset,
                                         const std::vector<std::string>& set);
