// Utf8Sink: a TByteSink that takes Windows-1251 bytes and hands them on to
// another sink converted to UTF-8, for a terminal, through the directory's
// code page: every byte becomes the character the window shows for it (0x98
// U+0098). The converted bytes are gathered and handed on in blocks, since
// the saved format comes in many small writes; Flush hands on the rest. It
// does not own the sink behind it. Not thread-safe.
#pragma once

#include <cstddef>
#include <memory>

#include "directory/TByteSink.h"

class Utf8Sink : public TByteSink {
 public:
  explicit Utf8Sink(TByteSink& out);
  // Hands on what is still gathered.
  ~Utf8Sink() override;

  // Converts and gathers the bytes; true unless a block handed on so far
  // failed.
  bool Write(const void* data, std::uint32_t count) override;
  // Hands on the gathered text; true when every block handed on so far was
  // taken whole by the sink behind.
  bool Flush();

 private:
  TByteSink& out_;
  // UTF-8 not yet handed on: the first gathered_ bytes of room_, which
  // holds a block and the longest form of one more write's bytes.
  std::unique_ptr<char[]> room_;
  std::size_t gathered_ = 0;
  bool ok_ = true;
};
