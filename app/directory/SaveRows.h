// The saved form of the result rows: one line per row, each cell's whole text
// followed by two spaces, every line ended by CR LF; no rows, no bytes. The
// rows and the sink are borrowed for the call; nothing is kept.
#pragma once

#include <cstdint>
#include <string_view>

#include "TRowStore.h"
#include "TStreamFile.h"

// Where the saved bytes go.
class TByteSink {
 public:
  virtual ~TByteSink() = default;
  // true when all count bytes were taken.
  virtual bool Write(const void* data, std::uint32_t count) = 0;
};

// A sink over an open stream, which it borrows.
class TStreamSink : public TByteSink {
 public:
  explicit TStreamSink(TStreamFile& stream) : stream_(stream) {}
  bool Write(const void* data, std::uint32_t count) override;

 private:
  TStreamFile& stream_;
};

// The bytes that follow each cell, and the end of every saved line.
inline constexpr char kSavedSeparator[] = "  ";
inline constexpr std::string_view kSavedLineEnd = "\r\n";

// Writes every row of rows to out, each line ended by lineEnd (the saved
// file's CR LF; the command-line lookup may end its lines otherwise). Goes on
// after a failed write (so as much as possible arrives) and returns false
// when any write failed.
bool SaveRows(const TRowStore& rows, TByteSink& out, std::string_view lineEnd = kSavedLineEnd);
