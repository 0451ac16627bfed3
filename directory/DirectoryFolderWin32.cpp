// The process's part of the folder's choice on Windows: the environment in
// UTF-16 (so that a Cyrillic ZORGUL_DIRECTORY arrives whole, whatever the
// ANSI code page), the user's profile as the home folder, the user's
// application-data folder (where the configuration file lies, as Windows
// programs keep their settings) and the folder that the installer was given:
// the value DataFolder of HKLM\Software\Zorgul, which the MSI writes from
// its DATADIR and reads back on an upgrade, so that the installer, the
// window's launcher and the lookup share one setting. The two folders of the
// user are the variables USERPROFILE and APPDATA, which Windows sets for
// every user (and a test or a script can point elsewhere), else the system's
// known folders.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "directory/DirectoryFolder.h"

namespace {

std::string Utf8(const wchar_t* text, std::size_t length) {
  if (length == 0) return {};
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), size, nullptr,
                          nullptr);
  }
  return utf8;
}

std::string Variable(const wchar_t* name) {
  std::vector<wchar_t> value(256);
  for (;;) {
    const DWORD length = ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) return {};
    if (length < value.size()) return Utf8(value.data(), length);
    value.resize(length);
  }
}

std::string KnownFolder(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  std::string folder;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) {
    folder = Utf8(path, std::wcslen(path));
  }
  ::CoTaskMemFree(path);
  return folder;
}

// The installer's folder, empty when no installer wrote one (the zip's
// programs, or an uninstalled machine).
std::string InstalledFolder() {
  constexpr const wchar_t* kKey = L"Software\\Zorgul";
  constexpr const wchar_t* kValue = L"DataFolder";
  DWORD bytes = 0;
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, kKey, kValue, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS) {
    return {};
  }
  std::vector<wchar_t> value(bytes / sizeof(wchar_t) + 1);
  bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, kKey, kValue, RRF_RT_REG_SZ, nullptr, value.data(), &bytes) !=
      ERROR_SUCCESS) {
    return {};
  }
  return Utf8(value.data(), std::wcslen(value.data()));
}

std::string CurrentFolder() {
  const DWORD length = ::GetCurrentDirectoryW(0, nullptr);
  std::vector<wchar_t> path(length + 1);
  const DWORD got = ::GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
  if (got == 0 || got >= path.size()) return ".";
  return Utf8(path.data(), got);
}

}  // namespace

TDirectoryFolderEnvironment ProcessDirectoryFolderEnvironment() {
  TDirectoryFolderEnvironment environment;
  environment.zorgul_directory = Variable(L"ZORGUL_DIRECTORY");
  environment.home = Variable(L"USERPROFILE");
  if (environment.home.empty()) environment.home = KnownFolder(FOLDERID_Profile);
  environment.app_data = Variable(L"APPDATA");
  if (environment.app_data.empty()) environment.app_data = KnownFolder(FOLDERID_RoamingAppData);
  environment.installed_folder = InstalledFolder();
  environment.current_folder = CurrentFolder();
  return environment;
}
