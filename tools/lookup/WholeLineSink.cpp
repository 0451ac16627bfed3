// The whole-line sink of rows on a terminal.
#include "tools/lookup/WholeLineSink.h"

bool WholeLineSink::Write(const void* data, std::uint32_t count) {
  pending_.append(static_cast<const char*>(data), count);
  // With "ab\ncd" waiting, the LF is at 2, so 3 bytes go and "cd" stays.
  const std::size_t end = pending_.rfind('\n');
  if (end != std::string::npos) HandOn(end + 1);
  return ok_;
}

bool WholeLineSink::Flush() {
  HandOn(pending_.size());
  return ok_;
}

void WholeLineSink::HandOn(std::size_t count) {
  if (count == 0) return;
  progress_.Hide();
  if (!out_.Write(pending_.data(), static_cast<std::uint32_t>(count)) || !out_.Flush()) ok_ = false;
  // Erased after a failed write too: those bytes are not tried again, and ok_ stays false.
  pending_.erase(0, count);
}
