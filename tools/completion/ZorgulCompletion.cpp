// zorgul-completion: writes the tools' completion scripts, when the tools
// are built: --bash FILE (BashCompletionScript), --zsh FILE
// (ZshCompletionScript) and --fish DIR (FishCompletionScript, one
// <command>.fish in DIR per tool). Not installed itself.
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/completion/BashCompletion.h"
#include "tools/completion/FishCompletion.h"
#include "tools/completion/ZshCompletion.h"

namespace {

// Writes text to the file path; says why on standard error when it cannot.
bool WriteFile(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::perror(path.c_str());
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fclose(file) != 0 || !written) {
    std::perror(path.c_str());
    return false;
  }
  return true;
}

// Writes the scripts that the option kind ("--bash", "--zsh", "--fish")
// names to path.
bool WriteScripts(std::string_view kind, const std::string& path) {
  if (kind == "--bash") return WriteFile(path, BashCompletionScript());
  if (kind == "--zsh") return WriteFile(path, ZshCompletionScript());
  if (kind != "--fish") return false;
  for (const std::string& command : FishCompletionCommands()) {
    std::string file = path;
    file += "/";
    file += command;
    file += ".fish";
    if (!WriteFile(file, FishCompletionScript(command))) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage = "Usage: zorgul-completion [--bash FILE] [--zsh FILE] [--fish DIR]\n";
  if (argc < 3 || argc % 2 == 0) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view kind = argv[i];
    if (kind != "--bash" && kind != "--zsh" && kind != "--fish") {
      std::fputs(kUsage, stderr);
      return 2;
    }
    if (!WriteScripts(kind, argv[i + 1])) return 2;
  }
  return 0;
}
