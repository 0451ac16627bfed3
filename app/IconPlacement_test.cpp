/*
 * Runs one table of client sizes through each axis in turn, with the other held at 40.
 */
#include "app/IconPlacement.h"

#include <gtest/gtest.h>

TEST(IconPlacementTest, CentresRoundingTowardZero) {
  struct Case {
    int size;      // client width, and height
    int position;  // x, and y
  };
  // Negative halves drop their fraction: 30 gives -1 / 2 = 0, and 28 gives -3 / 2 = -1.
  const Case cases[] = {{36, 2}, {33, 1}, {32, 0}, {31, 0}, {30, 0}, {29, -1}, {28, -1}, {0, -15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "client " << c.size);
    // The fixed 40 gives (40 - 32 + 1) / 2 = 4, a position no case has, so swapped axes would
    // fail.
    const IconPosition across = MinimisedIconPosition(c.size, 40, 32, 32);
    EXPECT_EQ(across.x, c.position);
    EXPECT_EQ(across.y, 4);
    const IconPosition down = MinimisedIconPosition(40, c.size, 32, 32);
    EXPECT_EQ(down.x, 4);
    EXPECT_EQ(down.y, c.position);
  }
}
