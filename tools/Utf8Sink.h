// Utf8Sink: a TByteSink that takes Windows-1251 bytes and hands them on to
// another sink converted to UTF-8, for a terminal. The one byte that
// Windows-1251 leaves undefined (0x98) becomes U+FFFD. The bytes are gathered
// and converted in blocks, since the saved format comes in many small
// writes; Flush hands on the rest. It does not own the sink behind it. Not
// thread-safe.
#pragma once

#include <string>

#include "SaveRows.h"
#include "TextEncoding.h"

class Utf8Sink : public TByteSink {
 public:
  explicit Utf8Sink(TByteSink& out);
  // Hands on what is still gathered.
  ~Utf8Sink() override;

  // Whether the C library can convert from Windows-1251 to UTF-8.
  bool Ok() const { return converter_.Ok(); }
  // Gathers the bytes; true unless a block handed on so far failed.
  bool Write(const void* data, std::uint32_t count) override;
  // Converts and hands on the gathered bytes; true when every block handed
  // on so far was taken whole by the sink behind.
  bool Flush();

 private:
  TByteSink& out_;
  TextConverter converter_;
  std::string gathered_;
  std::string converted_;
  bool ok_ = true;
};
