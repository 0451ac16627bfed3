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
  // The system's error code of the first failed write or flush, 0 when none
  // failed (or the system gave no code).
  int Error() const { return error_; }

 private:
  // Notes the error of a failed call (the first one only) and gives false.
  bool Failed();

  std::FILE* stream_;
  int error_ = 0;
};
