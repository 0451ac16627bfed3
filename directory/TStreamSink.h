// A byte sink over an open file stream, which it borrows for its lifetime.
#pragma once

#include <cstdint>

#include "TByteSink.h"
#include "TStreamFile.h"

class TStreamSink : public TByteSink {
 public:
  explicit TStreamSink(TStreamFile& stream) : stream_(stream) {}
  // true when the stream took all count bytes (TStreamFile::Write gave 0).
  bool Write(const void* data, std::uint32_t count) override;

 private:
  TStreamFile& stream_;
};
