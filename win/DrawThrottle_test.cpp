/*
 * Exercises the drawing rule with times passed as plain numbers, so the throttle's two tests need
 * neither waiting nor a clock. One walks a throttle through a fixed sequence of moves, the other
 * counts the draws of a simulated second. The last test swaps the process-wide clock hook in and
 * out.
 */
#include "win/DrawThrottle.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "win/WinHooks.h"

namespace {

TEST(DrawThrottleTest, DrawsAtMostOncePerIntervalWhileMovingAndAlwaysAtRest) {
  const struct Step {
    const char* what;
    std::int64_t now;  // microseconds
    bool changed;
    bool resting;
    bool draws;
  } steps[] = {
      {"the first move draws at once", 1000, true, false, true},
      {"a move 5 ms later waits", 6000, true, false, false},
      {"and so does the next one", 12000, true, false, false},
      {"the same value again before the interval ends", 16999, false, false, false},
      {"the same value again once the interval ended draws the waiting one", 17000, false, false, true},
      {"nothing waits: the same value draws nothing", 40000, false, false, false},
      {"a move after a pause draws at once", 40000 + 16000, true, false, true},
      {"a move 1 ms later waits", 57000, true, false, false},
      {"the move back to rest always draws", 57001, true, true, true},
      {"rest again, unchanged, draws nothing", 57002, false, true, false},
      {"a move right after rest waits", 60000, true, false, false},
      {"rest right after it draws again", 60001, true, true, true},
  };
  // One throttle serves all the steps, so their order matters: the draw at 1000 refuses 16999
  // (15999 passed) and admits 17000 (16000 passed).
  DrawThrottle throttle;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(throttle.ShouldDraw(step.changed, step.resting, step.now), step.draws);
    EXPECT_FALSE(throttle.Waiting() && step.draws);
  }
}

TEST(DrawThrottleTest, AStreamOfMovesIsDrawnOncePerInterval) {
  DrawThrottle throttle;
  int draws = 0;
  // A move every 30 microseconds for a second, as a search sets its bar.
  for (std::int64_t now = 0; now < 1000000; now += 30) {
    if (throttle.ShouldDraw(true, false, now)) ++draws;
  }
  // Moves fall on multiples of 30, so each draw comes 16020 after the last: 0, 16020 and so on
  // give 63, within the bounds 62 and 63.
  EXPECT_GE(draws, 1000000 / 16030);
  EXPECT_LE(draws, 1000000 / 16000 + 1);
}

TEST(DrawThrottleTest, TheClockIsTheTestsWhileItsHookIsSet) {
  SetDrawClockHook([] { return std::int64_t{42}; });
  EXPECT_EQ(DrawClockNow(), 42);
  // The hook is process-wide and would outlast this test.
  SetDrawClockHook(nullptr);
  const std::int64_t first = DrawClockNow();
  EXPECT_NE(first, 42);
  EXPECT_GE(DrawClockNow(), first);
}

}  // namespace
