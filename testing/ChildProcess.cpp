#include "testing/ChildProcess.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
extern char** environ;
#endif

#include "testing/TestFolder.h"

namespace {

std::string ReadText(const std::string& path) {
  const std::vector<std::uint8_t> bytes = TestFolder::ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Whether the "NAME=VALUE" entry is of a name that env sets.
bool SetsName(const std::vector<std::string>& env, const std::string& entry) {
  for (const std::string& set : env) {
    const std::size_t equals = set.find('=');
    if (entry.compare(0, equals + 1, set, 0, equals + 1) == 0) return true;
  }
  return false;
}

#ifdef _WIN32
std::wstring Wide(const std::string& utf8) {
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size - 1 : 0), L'\0');
  if (size > 1) ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), size);
  return wide;
}

std::string Utf8(const wchar_t* wide) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  return text;
}

// A path of the build (a POSIX path when the tests run under Wine, whose
// drive Z: is the root of the host) as a Windows path.
std::string NativePath(const std::string& path) {
  std::string native = path;
  if (!native.empty() && native.front() == '/') native = "Z:" + native;
  for (char& c : native) {
    if (c == '/') c = '\\';
  }
  return native;
}

// One argument quoted for the command line, as the C runtime splits it.
std::wstring Quoted(const std::wstring& arg) {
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

// This process's environment with the "NAME=VALUE" entries of env replacing
// or adding to it.
std::vector<std::string> Environment(const std::vector<std::string>& env) {
  std::vector<std::string> environment;
#ifdef _WIN32
  wchar_t* block = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = block; entry && *entry; entry += std::wcslen(entry) + 1) {
    environment.push_back(Utf8(entry));
  }
  if (block) ::FreeEnvironmentStringsW(block);
#else
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
#endif
  std::vector<std::string> result;
  for (const std::string& text : environment) {
    if (!SetsName(env, text)) result.push_back(text);
  }
  result.insert(result.end(), env.begin(), env.end());
  return result;
}

}  // namespace

struct ChildProcess::Parts {
  ChildOptions options;
  TestFolder capture;
  std::string out_path;
  std::string err_path;
  std::chrono::steady_clock::time_point deadline;
  bool started = false;
  bool waited = false;
  ChildResult result;  // its err says why when the child was not started
#ifdef _WIN32
  PROCESS_INFORMATION process{};
  HANDLE input = nullptr;   // the parent's end of the child's standard input
  HANDLE output = nullptr;  // the parent's end of the child's standard output
#else
  pid_t pid = -1;
  int input = -1;
  int output = -1;
  int terminal = -1;  // the pseudo-terminal's master side
#endif

  bool OutCaught() const {
#ifdef _WIN32
    return options.stdout_stream == kNoChildStream && !options.output_pipe;
#else
    return options.stdout_stream == kNoChildStream && !options.output_pipe && !options.terminal_output;
#endif
  }
  bool ErrCaught() const {
#ifdef _WIN32
    return options.stderr_stream == kNoChildStream;
#else
    return options.stderr_stream == kNoChildStream && !options.terminal_error;
#endif
  }
  // Whether the child is to be killed now, while it runs.
  bool EndNow() {
    if (options.seconds > 0 && std::chrono::steady_clock::now() >= deadline) return true;
    if (options.until.empty()) return false;
    const std::string shown = ErrCaught() ? ReadText(err_path) : result.terminal;
    return shown.find(options.until) != std::string::npos;
  }
  void Start(const std::string& program, const std::vector<std::string>& args);
  void Finish();
#ifndef _WIN32
  // Reads what the pseudo-terminal holds, waiting at most milliseconds for
  // it; false once the child's side is closed.
  bool ReadTerminal(int milliseconds);
#endif
};

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const ChildOptions& options)
    : parts_(std::make_unique<Parts>()) {
  parts_->options = options;
  parts_->deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
  // A child that cannot be started says why in err, for the test's message.
  if (!parts_->capture.Ok()) {
    parts_->result.err = "ChildProcess: no folder for the child's output";
    return;
  }
  parts_->out_path = parts_->capture.Path("out");
  parts_->err_path = parts_->capture.Path("err");
  parts_->Start(program, args);
}

ChildProcess::~ChildProcess() { Wait(); }

bool ChildProcess::Started() const { return parts_->started; }

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const ChildOptions& options) {
  ChildProcess child(program, args, options);
  return child.Wait();
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& cwd, const std::vector<std::string>& env) {
  ChildOptions options;
  options.cwd = cwd;
  options.env = env;
  return RunChild(program, args, options);
}

ChildResult ChildProcess::Wait() {
  Parts& parts = *parts_;
  CloseInput();
  if (parts.started && !parts.waited) parts.Finish();
  parts.waited = true;
  return parts.result;
}

#ifdef _WIN32

void ChildProcess::Parts::Start(const std::string& program, const std::vector<std::string>& args) {
  std::wstring command = Quoted(Wide(NativePath(program)));
  for (const std::string& arg : args) command += L" " + Quoted(Wide(arg));
  std::wstring block;
  for (const std::string& entry : options.own_environment ? options.env : Environment(options.env)) {
    block += Wide(entry) + L'\0';
  }
  block += L'\0';
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  // The child's ends, closed here once it has them.
  std::vector<HANDLE> child_ends;
  const auto pipe = [&](HANDLE& child_end, HANDLE& parent_end, bool child_reads) {
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!::CreatePipe(&read_end, &write_end, &inherit, 0)) return false;
    child_end = child_reads ? read_end : write_end;
    parent_end = child_reads ? write_end : read_end;
    ::SetHandleInformation(parent_end, HANDLE_FLAG_INHERIT, 0);
    child_ends.push_back(child_end);
    return true;
  };
  const auto file = [&](const wchar_t* path, DWORD access, DWORD disposition) {
    const HANDLE handle = ::CreateFileW(path, access, share, &inherit, disposition, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) child_ends.push_back(handle);
    return handle;
  };
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  bool prepared = true;
  if (options.input_pipe) {
    prepared = pipe(startup.hStdInput, input, true);
  } else {
    startup.hStdInput = file(L"NUL", GENERIC_READ, OPEN_EXISTING);
  }
  if (options.stdout_stream != kNoChildStream) {
    startup.hStdOutput = options.stdout_stream;
  } else if (options.output_pipe) {
    prepared = pipe(startup.hStdOutput, output, false) && prepared;
  } else {
    startup.hStdOutput = file(Wide(out_path).c_str(), GENERIC_WRITE, CREATE_ALWAYS);
  }
  startup.hStdError = options.stderr_stream != kNoChildStream
                          ? options.stderr_stream
                          : file(Wide(err_path).c_str(), GENERIC_WRITE, CREATE_ALWAYS);
  const std::wstring folder = Wide(options.cwd);
  started = prepared &&
            ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                             block.data(), options.cwd.empty() ? nullptr : folder.c_str(), &startup,
                             &process) != FALSE;
  const DWORD start_error = started ? 0 : ::GetLastError();
  for (HANDLE handle : child_ends) ::CloseHandle(handle);
  if (!started) {
    result.err = "ChildProcess: CreateProcessW failed with error " + std::to_string(start_error);
    if (input) ::CloseHandle(input);
    if (output) ::CloseHandle(output);
    input = output = nullptr;
  }
}

void ChildProcess::Parts::Finish() {
  const bool watched = options.seconds > 0 || !options.until.empty();
  for (;;) {
    if (::WaitForSingleObject(process.hProcess, watched ? 20 : INFINITE) == WAIT_OBJECT_0) break;
    if (!result.killed && EndNow()) {
      ::TerminateProcess(process.hProcess, 255);
      result.killed = true;
    }
  }
  DWORD code = 0;
  const bool known = ::GetExitCodeProcess(process.hProcess, &code) != FALSE;
  if (!result.killed && known) result.status = static_cast<int>(code);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  if (output) ::CloseHandle(output);
  output = nullptr;
  if (OutCaught()) result.out = ReadText(out_path);
  // An exit code that reads as -1 is told apart from a child not started.
  if (!result.killed && result.status == -1) {
    result.err =
        known ? "ChildProcess: the child's exit code is 0xFFFFFFFF; " : "ChildProcess: no exit code; ";
  }
  if (ErrCaught()) result.err += ReadText(err_path);
}

char ChildProcess::ReadOutputByte() {
  char byte = 0;
  DWORD moved = 0;
  return parts_->output && ::ReadFile(parts_->output, &byte, 1, &moved, nullptr) && moved == 1 ? byte
                                                                                               : '\0';
}

void ChildProcess::CloseInput() {
  if (parts_->input) ::CloseHandle(parts_->input);
  parts_->input = nullptr;
}

std::string ThisProgram() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return Utf8(path.c_str());
    }
    path.resize(path.size() * 2);
  }
}

#else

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
  if (prepared && on_terminal) {
    terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    prepared = terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0;
    if (prepared) {
      slave_name = ptsname(terminal);
      // Raw mode is set on the slave side here, before the child writes.
      slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
      termios mode{};
      prepared = slave >= 0 && tcgetattr(slave, &mode) == 0;
      if (prepared) {
        cfmakeraw(&mode);
        prepared = tcsetattr(slave, TCSANOW, &mode) == 0;
      }
    }
  }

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
      prepared ? posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data()) : -1;
  const int spawn_error = spawned > 0 ? spawned : errno;
  setrlimit(RLIMIT_FSIZE, &kept_limit);
  for (std::size_t i = 0; i < options.ignored_signals.size(); ++i) {
    sigaction(options.ignored_signals[i], &kept[i], nullptr);
  }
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

#endif

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& unset,
                                         const std::vector<std::string>& set) {
  std::vector<std::string> env;
  env.reserve(unset.size());
  for (const std::string& name : unset) {
    std::string entry = name;
    for (const std::string& value : set) {
      if (value.compare(0, name.size(), name) == 0) entry = value;
    }
    env.push_back(entry);
  }
  return env;
}
