// TerminalProgress: a TProgressSink that shows the percentage of a long scan
// on a terminal as "\r<percent>%", written only when the percentage changes
// (or the line was cleared meanwhile), and clears the line when the scan is
// over. A disabled one shows nothing (the output is not a terminal, or the
// table is small). It does not own the stream. Not thread-safe.
#pragma once

#include <cstdint>
#include <cstdio>

#include "directory/TProgressSink.h"

class TerminalProgress : public TProgressSink {
 public:
  TerminalProgress(std::FILE* stream, bool enabled) : stream_(stream), enabled_(enabled) {}

  // Shows percent when it differs from the one on the line, or when the line
  // is clear. 0, which the search gives at its start and again at its end,
  // is not shown.
  void SetPosition(std::uint32_t percent) override;
  // Clears the line when anything is shown on it, so that other text can
  // take the line; the next position is shown again.
  void Hide();
  // Clears the line when anything is shown, at the end of the scan.
  void Finish();

 private:
  std::FILE* stream_;
  bool enabled_;
  bool shown_ = false;
  std::uint32_t last_ = 0;
};
