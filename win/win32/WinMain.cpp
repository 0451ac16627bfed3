// The program's entry point: the command line answered, or the one
// application object run.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "win/CWinApp.h"
#include "win/win32/Text.h"

namespace {

// The words of the command line after the program's name, in UTF-8, split
// as the C runtime splits them.
std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (words == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(std::wstring(words[i])));
  ::LocalFree(static_cast<HLOCAL>(words));
  return arguments;
}

}  // namespace

int main() {
  if (const std::optional<int> status = AfxAnswerCommandLine(CommandLineArguments())) return *status;
  return AfxRunApplication();
}
