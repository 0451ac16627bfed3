// The progress line of the lookup.
#include "TerminalProgress.h"

void TerminalProgress::SetPosition(std::uint32_t percent) {
  if (!enabled_ || percent == 0 || percent == last_) return;
  last_ = percent;
  shown_ = true;
  std::fprintf(stream_, "\r%u%%", static_cast<unsigned>(percent));
  std::fflush(stream_);
}

void TerminalProgress::Finish() {
  if (!shown_) return;
  // "100%" is the widest text shown.
  std::fputs("\r    \r", stream_);
  std::fflush(stream_);
  shown_ = false;
  last_ = 0;
}
