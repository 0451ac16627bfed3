// The progress bar's positions and drawings over time, for tests only: one
// table that every window layer's bar is held against, so that the layers
// cannot come to draw it differently.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "win/CControls.h"

struct ProgressDrawCase {
  std::int64_t at;  // milliseconds
  int position;     // the position set
  int previous;     // what SetPos returns
  int now;          // what GetPos returns after it
  int paints;       // the drawings it makes at once
};

inline constexpr ProgressDrawCase kProgressDrawCases[] = {
    {1000, 37, 0, 37, 1},  {1005, 38, 37, 38, 0}, {1010, 60, 38, 60, 0}, {1020, 60, 60, 60, 1},
    {1021, 61, 60, 61, 0}, {1022, 0, 61, 0, 1},   {1023, 0, 0, 0, 0},    {2000, 150, 0, 100, 1},
    {2001, -5, 100, 0, 1}, {2002, 99, 0, 99, 0},  {2003, 99, 99, 99, 0}, {2100, 99, 99, 99, 1}};

// Sets each case's position at its time on progress, whose range is 0-100
// and which stands at 0. nowMicroseconds is what the draw clock's hook
// returns; paints() counts the drawings that reached the bar so far.
template <typename PaintCount>
void ExpectDrawnAtDisplayRate(CProgressCtrl& progress, std::int64_t& nowMicroseconds, PaintCount paints) {
  for (const ProgressDrawCase& c : kProgressDrawCases) {
    SCOPED_TRACE(testing::Message() << c.position << " at " << c.at << " ms");
    nowMicroseconds = c.at * 1000;
    const int before = paints();
    EXPECT_EQ(progress.SetPos(c.position), c.previous);
    EXPECT_EQ(progress.GetPos(), c.now);
    EXPECT_EQ(paints() - before, c.paints);
  }
}
