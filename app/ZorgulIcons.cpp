// zorgul-icons: writes the program's icon as the PNG files of a desktop's icon
// theme, at build time, from the pictures of the window's own icon, so that
// the menu shows what the window shows.
//   zorgul-icons SIZE FILE [SIZE FILE]...
// Each FILE gets the SIZE × SIZE picture (its folder must exist). Exit status
// 0 when every file was written, 2 otherwise.
#include <cstdio>
#include <cstdlib>

#include "app/resources/Resources.h"
#include "win/Toolkit.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 != 1) {
    std::fputs("Usage: zorgul-icons SIZE FILE [SIZE FILE]...\n", stderr);
    return 2;
  }
  DirectoryResources();
  const HICON icon = LoadIcon(IDI_MAIN);
  for (int i = 1; i + 1 < argc; i += 2) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (*argv[i] == '\0' || *end != '\0' || size < 1 || size > 256) {
      std::fprintf(stderr, "zorgul-icons: the size must be a number from 1 to 256, not '%s'\n", argv[i]);
      return 2;
    }
    if (!SavePngIcon(icon, static_cast<int>(size), argv[i + 1])) {
      std::fprintf(stderr, "zorgul-icons: %s: cannot be written\n", argv[i + 1]);
      return 2;
    }
  }
  return 0;
}
