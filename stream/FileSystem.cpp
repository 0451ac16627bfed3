// The choice of the file system that the streams use: the system's, or a
// test's override for a while.
#include "stream/FileSystem.h"

namespace {

TFileSystem* current = nullptr;  // null: the system's

}  // namespace

TFileSystem& CurrentFileSystem() { return current != nullptr ? *current : SystemFileSystem(); }

TFileSystemOverride::TFileSystemOverride(TFileSystem& replacement) : previous_(current) {
  current = &replacement;
}

TFileSystemOverride::~TFileSystemOverride() { current = previous_; }
