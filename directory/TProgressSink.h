// Where a search reports how far it has come: the window's progress bar, a
// terminal's line, or a test's record of positions. Not thread-safe.
#pragma once

#include <cstdint>

class TProgressSink {
 public:
  virtual ~TProgressSink() = default;
  // percent: the whole percentage of the table scanned, 0 to 100.
  virtual void SetPosition(std::uint32_t percent) = 0;
};
