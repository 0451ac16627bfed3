// The drawing rule of a control moved by a long task, and its clock.
#include "win/DrawThrottle.h"

#include <chrono>
#include <utility>

#include "win/WinHooks.h"

namespace {

DrawClockHook& Hook() {
  static DrawClockHook hook;
  return hook;
}

}  // namespace

bool DrawThrottle::ShouldDraw(bool changed, bool resting, std::int64_t now) {
  if (changed) pending_ = true;
  if (!pending_) return false;
  // The resting value ends a task: no later move would draw it.
  if (!resting && drawnOnce_ && now - lastDrawn_ < kIntervalMicroseconds) return false;
  pending_ = false;
  drawnOnce_ = true;
  lastDrawn_ = now;
  return true;
}

void SetDrawClockHook(DrawClockHook hook) { Hook() = std::move(hook); }

std::int64_t DrawClockNow() {
  if (Hook()) return Hook()();
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
