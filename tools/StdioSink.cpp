// The byte sink over a stdio stream.
#include "StdioSink.h"

#include <cerrno>

bool StdioSink::Write(const void* data, std::uint32_t count) {
  errno = 0;
  if (count == 0 || std::fwrite(data, 1, count, stream_) == count) return true;
  return Failed();
}

bool StdioSink::Flush() {
  errno = 0;
  if (std::fflush(stream_) == 0 && !std::ferror(stream_)) return true;
  return Failed();
}

bool StdioSink::Failed() {
  // Taken at once: the calls after the failure may change errno.
  if (error_ == 0) error_ = errno;
  return false;
}
