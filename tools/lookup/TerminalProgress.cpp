// The progress line of the lookup.
#include "tools/lookup/TerminalProgress.h"

void TerminalProgress::SetPosition(std::uint32_t percent) {
  if (!enabled_ || percent == 0 || (shown_ && percent == last_)) return;
  last_ = percent;
  shown_ = true;
  std::fprintf(stream_, "\r%u%%", static_cast<unsigned>(percent));
  std::fflush(stream_);
}

void TerminalProgress::Hide() {
  if (!shown_) return;
  // "99%" is the widest text shown: the search stays below 100 while it scans.
  std::fputs("\r    \r", stream_);
  std::fflush(stream_);
  shown_ = false;
}

void TerminalProgress::Finish() {
  Hide();
  last_ = 0;
}
