// Where a command's output bytes go: the saved file, a terminal, a pipe, or a
// test's memory. An implementation says what it owns; the interface keeps
// nothing and is not thread-safe.
#pragma once

#include <cstdint>

class TByteSink {
 public:
  virtual ~TByteSink() = default;
  // true when all count bytes were taken.
  virtual bool Write(const void* data, std::uint32_t count) = 0;
};
