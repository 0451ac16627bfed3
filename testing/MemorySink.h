// A byte sink that keeps every byte in memory, and refuses every write while
// failing is set. Tests only; not thread-safe.
#pragma once

#include <string>

#include "directory/TByteSink.h"

class MemorySink : public TByteSink {
 public:
  bool Write(const void* data, std::uint32_t count) override {
    ++writes;
    if (failing) return false;
    bytes.append(static_cast<const char*>(data), count);
    return true;
  }

  std::string bytes;
  int writes = 0;  // calls of Write, failed ones included
  bool failing = false;
};
