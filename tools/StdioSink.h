// StdioSink: a TByteSink over a C stdio stream (standard output for the
// lookup), buffered by the stream itself. It does not own the stream. Not
// thread-safe.
#pragma once

#include <cstdio>

#include "SaveRows.h"

class StdioSink : public TByteSink {
 public:
  explicit StdioSink(std::FILE* stream) : stream_(stream) {}

  // true when all count bytes were taken into the stream's buffer or written.
  bool Write(const void* data, std::uint32_t count) override;
  // Writes out what the buffer holds; true when every byte so far arrived.
  bool Flush();

 private:
  std::FILE* stream_;
};
