// StdioSink: a TByteSink over a C stdio stream (standard output for the
// lookup), buffered by the stream itself. A stream that goes to a terminal
// that takes characters (a Windows console, Terminal.h) takes UTF-8 text
// and shows it as characters; a character that one write cuts short waits
// for the next. It does not own the stream. Not thread-safe.
#pragma once

#include <cstdio>
#include <string>

#include "directory/TByteSink.h"

class StdioSink : public TByteSink {
 public:
  explicit StdioSink(std::FILE* stream);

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
  bool characters_;      // the stream takes characters: the bytes are UTF-8
  std::string pending_;  // the start of a character cut short, for such a stream
  int error_ = 0;
};
