// A byte sink over an open file stream.
#include "TStreamSink.h"

bool TStreamSink::Write(const void* data, std::uint32_t count) {
  return stream_.Write(data, count) == 0;
}
