/*
 * Runs the id check over a table of ids on both sides of each edge.
 */
#include "app/AboutCommand.h"

#include <gtest/gtest.h>

TEST(AboutCommandTest, IgnoresTheLowFourBits) {
  struct Case {
    std::uint32_t id;
    bool opensAbout;
  };
  // 0x0110 and 0x1010 differ from IDM_ABOUT in one higher bit, so a mask that drops that bit fails
  // here.
  const Case cases[] = {
      {0x0010, true},  {0x0011, true},  {0x0017, true},  {0x001F, true},  {0x0000, false},
      {0x000F, false}, {0x0020, false}, {0x0110, false}, {0xF060, false},  // closing the window
      {0xF020, false},                                                     // minimising it
      {0x1010, false}, {0xFFFF, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "id 0x" << std::hex << c.id);
    EXPECT_EQ(IsAboutCommand(c.id), c.opensAbout);
  }
}
