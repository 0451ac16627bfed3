#include "WholeLineSink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// The rows and the progress line write to one stream here, as they reach one
// terminal: the bytes show their order.
TEST(WholeLineSinkTest, HandsOnWholeLinesAfterClearingTheProgress) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* terminal = open_memstream(&buffer, &size);
  ASSERT_NE(terminal, nullptr);
  {
    TerminalProgress progress(terminal, true);
    StdioSink out(terminal);
    WholeLineSink lines(out, progress);
    progress.SetPosition(5);
    EXPECT_TRUE(lines.Write("ab", 2));    // waits: the line is not ended
    progress.SetPosition(6);              // the line holds no row, so it may show
    EXPECT_TRUE(lines.Write("c\r\nd", 4));  // clears, then the ended line
    EXPECT_TRUE(lines.Write("e\r\nf\r\ng", 7));
    progress.SetPosition(6);              // cleared by the rows: shown again
    EXPECT_TRUE(lines.Flush());           // the rest, also without its end
    progress.Finish();
  }
  std::fclose(terminal);
  const std::string shown(buffer, size);
  std::free(buffer);
  EXPECT_EQ(shown,
            "\r5%\r6%"
            "\r    \rabc\r\n"
            "de\r\nf\r\n"
            "\r6%"
            "\r    \rg");
}
