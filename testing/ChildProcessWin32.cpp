// The runner of child processes on Windows: CreateProcessW with a command
// line quoted as the C runtime splits it, inherited handles for the child's
// standard streams, and WaitForSingleObject.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "testing/ChildProcess.h"
#include "testing/ChildProcessParts.h"

namespace {

// Given a length of -1, the call counts the closing zero too: "ab" gives size 3, so the string is
// made 2 long and the second call writes its zero onto the string's own terminator. Text that
// cannot be converted, like empty text, gives an empty string.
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
  // "/tmp/a" becomes "Z:\tmp\a"; a path that does not begin with a slash only has its slashes
  // turned.
  std::string native = path;
  if (!native.empty() && native.front() == '/') native = "Z:" + native;
  for (char& c : native) {
    if (c == '/') c = '\\';
  }
  return native;
}

// One argument quoted for the command line, as the C runtime splits it.
std::wstring Quoted(const std::wstring& arg) {
  // An empty argument has to be quoted, or it would vanish from the command line and shift those
  // after it.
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

}  // namespace

std::vector<std::string> ChildProcess::Parts::ThisEnvironment() {
  std::vector<std::string> environment;
  wchar_t* block = ::GetEnvironmentStringsW();
  // The block is a run of zero-terminated entries, ended by an empty one.
  for (const wchar_t* entry = block; entry && *entry; entry += std::wcslen(entry) + 1) {
    environment.push_back(Utf8(entry));
  }
  if (block) ::FreeEnvironmentStringsW(block);
  return environment;
}

// This must agree with the stream that Start chooses: Finish reads out_path only when this holds.
// The terminal options play no part here.
bool ChildProcess::Parts::OutCaught() const {
  return options.stdout_stream == kNoChildStream && !options.output_pipe;
}

bool ChildProcess::Parts::ErrCaught() const { return options.stderr_stream == kNoChildStream; }

void ChildProcess::Parts::Start(const std::string& program, const std::vector<std::string>& args) {
  std::wstring command = Quoted(Wide(NativePath(program)));
  for (const std::string& arg : args) command += L" " + Quoted(Wide(arg));
  std::wstring block;
  for (const std::string& entry : options.own_environment ? options.env : Environment(options.env)) {
    block += Wide(entry) + L'\0';
  }
  // One more zero ends the block. With no entries, the string's own terminator supplies the second
  // zero that an empty block needs.
  block += L'\0';
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  // The child's ends, closed here once it has them.
  std::vector<HANDLE> child_ends;
  // CreatePipe makes both ends inheritable, so the parent's is taken out of inheritance again. A
  // child that held the writing end of its own input would never meet the end of it.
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
    // A stream given by the caller is not put in child_ends, so it stays open here and remains the
    // caller's to close.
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
  PROCESS_INFORMATION info{};
  // The command line is passed as a writable buffer because CreateProcessW may change it. With no
  // separate application name, the program is taken from the first, quoted word.
  started = prepared &&
            ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                             block.data(), options.cwd.empty() ? nullptr : folder.c_str(), &startup,
                             &info) != FALSE;
  // Fetched before the CloseHandle calls below, which could overwrite it.
  const DWORD start_error = started ? 0 : ::GetLastError();
  process = info.hProcess;
  thread = info.hThread;
  // Were the writing end of the output pipe kept open here, ReadOutputByte would wait forever
  // instead of meeting the end once the child is gone.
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
    // A watched child is looked at every 20 ms so that EndNow gets its turn; otherwise the wait
    // blocks until the end. After a kill the loop goes on until the process has really ended.
    if (::WaitForSingleObject(process, watched ? 20 : INFINITE) == WAIT_OBJECT_0) break;
    if (!result.killed && EndNow()) {
      ::TerminateProcess(process, 255);
      result.killed = true;
    }
  }
  DWORD code = 0;
  const bool known = ::GetExitCodeProcess(process, &code) != FALSE;
  // A killed child's code is the one given to TerminateProcess, not its own, so it is not reported
  // as status.
  if (!result.killed && known) result.status = static_cast<int>(code);
  ::CloseHandle(process);
  ::CloseHandle(thread);
  if (output) ::CloseHandle(output);
  output = nullptr;
  if (OutCaught()) result.out = ReadText(out_path);
  // An exit code that reads as -1 is told apart from a child not started.
  if (!result.killed && result.status == -1) {
    result.err =
        known ? "ChildProcess: the child's exit code is 0xFFFFFFFF; " : "ChildProcess: no exit code; ";
  }
  // Appended, so that a message set above stays in front of the child's own error text.
  if (ErrCaught()) result.err += ReadText(err_path);
}

// Blocks until a byte comes. The end of the pipe, a failed read and a missing pipe all give 0,
// which a caller cannot tell from a zero byte sent by the child.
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
    // A path that does not fit is cut and the full buffer size returned, so only a smaller length
    // proves it whole; otherwise the buffer doubles, from 260 to 520 and so on.
    if (length < path.size()) {
      path.resize(length);
      return Utf8(path.c_str());
    }
    path.resize(path.size() * 2);
  }
}
