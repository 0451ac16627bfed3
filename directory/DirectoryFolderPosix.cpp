// The process's part of the folder's choice on a POSIX system: its
// environment variables and its current folder. No installer leaves a folder
// here: a package installs no directory.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "directory/DirectoryFolder.h"

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

TDirectoryFolderEnvironment ProcessDirectoryFolderEnvironment() {
  TDirectoryFolderEnvironment environment;
  environment.zorgul_directory = Variable("ZORGUL_DIRECTORY");
  environment.xdg_config_home = Variable("XDG_CONFIG_HOME");
  environment.home = Variable("HOME");
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  if (error) {
    environment.current_folder = ".";
  } else {
    const std::u8string text = current.generic_u8string();
    environment.current_folder.assign(text.begin(), text.end());
  }
  return environment;
}
