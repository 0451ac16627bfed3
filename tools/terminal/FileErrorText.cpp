// The words of a file system error, by its kind.
#include "tools/terminal/FileErrorText.h"

#include "stream/FileSystem.h"
#include "tools/terminal/TextEncoding.h"
#include "tools/terminal/Translation.h"

std::string FileErrorText(std::uint32_t error) {
  if (error == 0) return {};
  const TFileSystem& system = CurrentFileSystem();
  switch (system.KindOf(error)) {
    // The system's words for a held file speak of a lock or of trying
    // again, which tells a person nothing about what to do.
    case TFileSystem::kHeldElsewhere: return Translated("it is held by another program");
    // Windows has no code of its own for it, nor always words.
    case TFileSystem::kFolder: return Translated("it is a folder");
    default: break;
  }
  return SystemText(system.ErrorText(error).Data());
}
