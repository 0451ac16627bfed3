#include "tools/lookup/WholeLineSink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/TestFolder.h"

// The rows and the progress line write to one stream here, as they reach one
// terminal: the bytes show their order.
TEST(WholeLineSinkTest, HandsOnWholeLinesAfterClearingTheProgress) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  const std::string path = folder.Path("terminal");
  std::FILE* terminal = std::fopen(path.c_str(), "wb");
  ASSERT_NE(terminal, nullptr);
  {
    TerminalProgress progress(terminal, true);
    StdioSink out(terminal);
    WholeLineSink lines(out, progress);
    progress.SetPosition(5);
    EXPECT_TRUE(lines.Write("ab", 2));      // waits: the line is not ended
    progress.SetPosition(6);                // the line holds no row, so it may show
    EXPECT_TRUE(lines.Write("c\r\nd", 4));  // clears, then the ended line
    EXPECT_TRUE(lines.Write("e\r\nf\r\ng", 7));
    progress.SetPosition(6);     // cleared by the rows: shown again
    EXPECT_TRUE(lines.Flush());  // the rest, also without its end
    progress.Finish();
  }
  EXPECT_EQ(std::fclose(terminal), 0);
  const std::vector<std::uint8_t> bytes = TestFolder::ReadBytes(path);
  const std::string shown(bytes.begin(), bytes.end());
  EXPECT_EQ(shown,
            "\r5%\r6%"
            "\r    \rabc\r\n"
            "de\r\nf\r\n"
            "\r6%"
            "\r    \rg");
}
