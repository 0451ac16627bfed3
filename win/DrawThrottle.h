// DrawThrottle: when to draw a control that a long task moves many times
// without returning to the event loop (the progress bar during a search). It
// draws at once on a first move and on any move after a pause, at most once
// every kInterval while the moves go on, and always on the move back to the
// resting value (the 0 that ends a search), so the screen never shows a
// stale value for longer than kInterval, and never one at the end. It holds
// only the rule, for any toolkit: the caller sets the value, tells the
// throttle, and draws when it says so. Not thread-safe.
#pragma once

#include <cstdint>

class DrawThrottle {
 public:
  // About one frame of a 60 Hz display.
  static constexpr std::int64_t kIntervalMicroseconds = 16000;

  // The control's value was just set, at now (microseconds of a steady
  // clock, as DrawClockNow gives them). changed tells whether the value
  // differs from the one before, resting whether it is the resting value.
  // True when the control must be drawn now; the throttle then counts it as
  // drawn. A value that is not drawn now is drawn by a later call (a move, or
  // the same value set again once the interval has passed), or by the event
  // loop when the task ends.
  bool ShouldDraw(bool changed, bool resting, std::int64_t now);
  // Whether a value set earlier is not drawn yet; a caller whose value did
  // not change need not read the clock otherwise.
  bool Waiting() const { return pending_; }

 private:
  bool pending_ = false;  // a value set since the last drawing is not drawn
  bool drawnOnce_ = false;
  std::int64_t lastDrawn_ = 0;
};

// Microseconds of the system's steady clock, or of the clock that a test set
// in its place (SetDrawClockHook in WinHooks.h).
std::int64_t DrawClockNow();
