// zorgul-completion: writes the tools' bash completion script
// (BashCompletionScript) to the file it is given, when the tools are built.
// Not installed itself.
#include <cstdio>
#include <string>

#include "tools/completion/BashCompletion.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: zorgul-completion FILE\n", stderr);
    return 2;
  }
  const std::string script = BashCompletionScript();
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  const bool written = std::fwrite(script.data(), 1, script.size(), file) == script.size();
  if (std::fclose(file) != 0 || !written) {
    std::perror(argv[1]);
    return 2;
  }
  return 0;
}
