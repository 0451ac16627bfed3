// The configuration file written on Windows through the stream's file
// replacement, which puts the new bytes in place only once they are whole
// on the disk.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "stream/TFileReplacement.h"
#include "tools/launcher/LaunchConfigFile.h"
#include "tools/terminal/Translation.h"

std::optional<std::string> WriteDirectoryConfig(const std::string& path, const std::string& text) {
  const std::filesystem::path file(std::u8string(path.begin(), path.end()));
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) {
    const std::u8string folder = file.parent_path().u8string();
    return Substituted(Translated("the folder %s cannot be made"),
                       {std::string(folder.begin(), folder.end())});
  }
  TFileReplacement replacement(path);
  std::uint32_t code = replacement.Hold();
  if (code == 0) code = replacement.Create();
  if (code == 0) code = replacement.File().Write(text.data(), static_cast<std::uint32_t>(text.size()));
  if (code == 0) code = replacement.Finish();
  if (code == 0) code = replacement.Commit();
  if (code == 0) return std::nullopt;
  replacement.Abandon();
  return std::string(replacement.ErrorText().Data());
}
