// zorgul-launch.exe: what the Start-menu entry runs on Windows. zorgul.exe
// opens phone.dbf and streets.bin in its current folder and reads no
// settings, so the folder is chosen here (DirectoryFolder.h: ZORGUL_DIRECTORY,
// else the first line of %APPDATA%\Зоргуль\directory, else the folder that
// the installer was given, else the current folder) and zorgul.exe, which
// lies beside this program, starts in it. When the folder cannot be used,
// or the configuration file cannot be read, the reason goes to standard
// error (where there is one) and into a box that offers «Выбрать папку…»
// (the folder chosen is written to the configuration file and the window
// starts in it) and «Выход». Its texts are in the user's language, from the
// tools' message catalogue (Translation.h). Exit status 1 when nothing was
// started, otherwise zorgul.exe's.
#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "directory/DirectoryFolder.h"
#include "tools/launcher/LaunchBoxWin32.h"
#include "tools/launcher/LaunchConfigFile.h"
#include "tools/launcher/LaunchFolder.h"
#include "tools/launcher/WideTextWin32.h"
#include "tools/terminal/Translation.h"

namespace {

// zorgul.exe beside this program.
std::wstring ZorgulProgram() {
  std::vector<wchar_t> self(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (length == 0) return L"zorgul.exe";
    if (length < self.size()) {
      std::wstring path(self.data(), length);
      const std::size_t slash = path.find_last_of(L"\\/");
      return (slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1)) + L"zorgul.exe";
    }
    self.resize(self.size() * 2);
  }
}

// The reason on standard error, for a console or a script that started the
// program; a start from the menu has none, and the box says it.
void WriteError(const std::string& text) {
  std::fprintf(stderr, "zorgul-launch: %s\n", text.c_str());
  std::fflush(stderr);
}

// Starts zorgul.exe in folder and waits for it: its exit status, or none
// with the reason in why.
std::optional<int> StartZorgul(const std::string& folder, std::string& why) {
  const std::wstring program = ZorgulProgram();
  std::wstring line = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        WideFromUtf8(folder).c_str(), &startup, &process)) {
    const DWORD error = ::GetLastError();
    why = Substituted(Translated("Зоргуль cannot be started (%s)"),
                      {std::system_category().message(static_cast<int>(error))});
    return std::nullopt;
  }
  ::CloseHandle(process.hThread);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

}  // namespace

int main() {
  StartTranslation();
  const TDirectoryFolderChoice choice = ChooseDirectoryFolder();
  std::string fault;
  if (choice.problem == TDirectoryConfigProblem::kNone) {
    if (const std::optional<std::string> lacks = FolderFault(choice.folder)) {
      fault = *lacks;
    } else {
      std::string why;
      if (const std::optional<int> status = StartZorgul(choice.folder, why)) return *status;
      WriteError(why);
      TellUser(why);
      return 1;
    }
  }
  const std::string text = LaunchFaultText(choice, fault);
  WriteError(text);

  (void)::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::string folder = AskDirectoryFolder(
      text, choice.folder.empty() ? std::string() : choice.folder, PickFolderWithDialog);
  if (folder.empty()) return 1;

  std::string line;
  std::optional<std::string> why = DirectoryConfigText(folder, line);
  if (!why) why = WriteDirectoryConfig(choice.config_path, line);
  if (why) {
    const std::string note =
        Substituted(Translated("The directory's folder cannot be remembered in the file %s (%s); "
                               "Зоргуль opens in it this time only."),
                    {choice.config_path, *why});
    WriteError(note);
    TellUser(note);
  }
  std::string failure;
  if (const std::optional<int> status = StartZorgul(folder, failure)) return *status;
  WriteError(failure);
  TellUser(failure);
  return 1;
}
