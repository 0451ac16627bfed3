// WholeLineSink: a TByteSink for rows that share a terminal with the progress
// line. It hands on only whole lines (up to and with their LF), clears the
// progress line first and flushes them at once, so that the progress text
// never lands inside a row and never stands on a line that a row has begun;
// the bytes of a line not yet ended wait here. It borrows the sink and the
// progress. Not thread-safe.
#pragma once

#include <string>

#include "directory/TByteSink.h"
#include "tools/lookup/StdioSink.h"
#include "tools/lookup/TerminalProgress.h"

class WholeLineSink : public TByteSink {
 public:
  WholeLineSink(StdioSink& out, TerminalProgress& progress) : out_(out), progress_(progress) {}

  // Keeps the bytes and hands on the lines that they end; true unless a
  // write handed on so far failed.
  bool Write(const void* data, std::uint32_t count) override;
  // Hands on what waits, also a last line without its end; true when every
  // byte handed on so far arrived.
  bool Flush();

 private:
  // Hands on the first count bytes of pending_.
  void HandOn(std::size_t count);

  StdioSink& out_;
  TerminalProgress& progress_;
  std::string pending_;
  bool ok_ = true;
};
