/*
 * Runs the main window's two pure decisions over tables of edge values, tracing each case so that
 * a failure names its input.
 */
#include "WindowCommands.h"

#include <gtest/gtest.h>

TEST(WindowCommandsTest, AboutCommandIgnoresTheLowFourBits) {
  struct Case {
    UINT id;
    bool opensAbout;
  };
  // 0x000F and 0x0020 sit just outside the accepted range; 0x0110 fails because the mask keeps the
  // higher bits.
  const Case cases[] = {
      {0x0010, true},  {0x0011, true},  {0x0017, true},  {0x001F, true},
      {0x0000, false}, {0x000F, false}, {0x0020, false}, {0x0110, false},
      {0xF060, false},  // closing the window
      {0xF020, false},  // minimising it
      {0x1010, false},  {0xFFFF, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "id 0x" << std::hex << c.id);
    EXPECT_EQ(IsAboutCommand(c.id), c.opensAbout);
  }
}

TEST(WindowCommandsTest, MinimisedIconIsCentredRoundingTowardZero) {
  struct Case {
    int size;      // client width, and height
    int position;  // x, and y
  };
  // Size 30 gives -1 / 2 = 0, where rounding down would give -1; 28 gives -3 / 2 = -1.
  const Case cases[] = {{36, 2}, {33, 1}, {32, 0}, {31, 0}, {30, 0}, {29, -1}, {28, -1}, {0, -15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "client " << c.size);
    // The other side stays 40, giving 9 / 2 = 4, so swapped axes would fail.
    const IconPosition across = MinimisedIconPosition(RECT{0, 0, c.size, 40}, 32, 32);
    EXPECT_EQ(across.x, c.position);
    EXPECT_EQ(across.y, 4);
    const IconPosition down = MinimisedIconPosition(RECT{0, 0, 40, c.size}, 32, 32);
    EXPECT_EQ(down.x, 4);
    EXPECT_EQ(down.y, c.position);
  }
}

TEST(WindowCommandsTest, MinimisedIconUsesTheRectangleSizeNotItsCorner) {
  // Only right - left and bottom - top count.
  const IconPosition position = MinimisedIconPosition(RECT{100, 50, 136, 82}, 32, 32);
  // Width 36 gives 5 / 2 = 2.
  EXPECT_EQ(position.x, 2);
  EXPECT_EQ(position.y, 0);
}
