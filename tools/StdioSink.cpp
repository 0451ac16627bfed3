// The byte sink over a stdio stream.
#include "StdioSink.h"

bool StdioSink::Write(const void* data, std::uint32_t count) {
  return count == 0 || std::fwrite(data, 1, count, stream_) == count;
}

bool StdioSink::Flush() { return std::fflush(stream_) == 0 && !std::ferror(stream_); }
