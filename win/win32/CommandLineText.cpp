// The command line's answer on Windows, where the window program has no
// console of its own: a redirected standard output gets the UTF-8 bytes, as
// the tools write to a file or a pipe; a console gets the characters, so
// that they read right whatever its code page. Started from a console
// without a redirection, the program is given no standard output, but it can
// write to the console of the process that started it; started from a
// shortcut, it has neither, and a box shows the text.
#include <windows.h>

#include <string>

#include "win/CWinApp.h"
#include "win/win32/Text.h"

namespace {

bool WriteBytes(HANDLE output, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(bytes.size() - done);
    if (!::WriteFile(output, bytes.data() + done, count, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

bool WriteCharacters(HANDLE console, const std::wstring& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(text.size() - done);
    if (!::WriteConsoleW(console, text.data() + done, count, &written, nullptr) || written == 0)
      return false;
    done += written;
  }
  return true;
}

// Writes to the console of the process that started this one, when it has
// one; false when it has none or the text could not be written there.
bool WriteToParentConsole(const std::wstring& text) {
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return false;
  const HANDLE console =
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
  const bool written = console != INVALID_HANDLE_VALUE && WriteCharacters(console, text);
  if (console != INVALID_HANDLE_VALUE) ::CloseHandle(console);
  ::FreeConsole();
  return written;
}

}  // namespace

bool AfxWriteCommandLineText(const std::string& text) {
  const std::wstring characters = WideFromUtf8(text.c_str());
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (output != nullptr && output != INVALID_HANDLE_VALUE) {
    DWORD mode = 0;
    if (!::GetConsoleMode(output, &mode)) return WriteBytes(output, text);
    if (WriteCharacters(output, characters)) return true;
  }
  if (WriteToParentConsole(characters)) return true;
  ::MessageBoxW(nullptr, characters.c_str(), L"Зоргуль", MB_OK | MB_ICONINFORMATION);
  return true;
}
