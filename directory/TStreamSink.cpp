// A byte sink over an open file stream.
#include "directory/TStreamSink.h"

bool TStreamSink::Write(const void* data, std::uint32_t count) {
  if (stream_.Write(data, count) == 0) return true;
  if (!failed_) first_error_ = stream_.LastError();
  failed_ = true;
  return false;
}
