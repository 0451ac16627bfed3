// A byte sink over an open file stream, which it borrows for its lifetime.
#pragma once

#include <cstdint>

#include "directory/TByteSink.h"
#include "stream/TStreamFile.h"

class TStreamSink : public TByteSink {
 public:
  explicit TStreamSink(TStreamFile& stream) : stream_(stream) {}
  // true when the stream took all count bytes (TStreamFile::Write gave 0).
  bool Write(const void* data, std::uint32_t count) override;
  // Whether a write failed, and the system's code of the first one that did
  // (0 also for a write that the system stopped taking without an error):
  // later writes may succeed or fail otherwise, and the first says why.
  bool Failed() const { return failed_; }
  std::uint32_t FirstError() const { return first_error_; }

 private:
  TStreamFile& stream_;
  bool failed_ = false;
  std::uint32_t first_error_ = 0;
};
