#include "tools/lookup/TerminalProgress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/TestFolder.h"

namespace {

// In a list of positions: the line is cleared for other text.
constexpr std::uint32_t kHide = 0xFFFFFFFFu;

// What a progress sink writes for the positions given, then Finish.
std::string Shown(bool enabled, const std::vector<std::uint32_t>& positions) {
  TestFolder folder;
  const std::string path = folder.Path("progress");
  std::FILE* stream = folder.Ok() ? std::fopen(path.c_str(), "wb") : nullptr;
  if (stream == nullptr) return "<no stream>";
  {
    TerminalProgress progress(stream, enabled);
    for (std::uint32_t p : positions) {
      if (p == kHide) {
        progress.Hide();
      } else {
        progress.SetPosition(p);
      }
    }
    progress.Finish();
  }
  EXPECT_EQ(std::fclose(stream), 0);
  const std::vector<std::uint8_t> bytes = TestFolder::ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(TerminalProgressTest, ShowsChangesOnlyAndClearsTheLine) {
  struct Case {
    const char* name;
    bool enabled;
    std::vector<std::uint32_t> positions;
    std::string shown;
  };
  const Case cases[] = {
      // The search gives 0 first and last; a scan of one call shows nothing.
      {"a scan that ends at once", true, {0, 0}, ""},
      {"repeats are shown once", true, {0, 1, 1, 1, 2, 2, 0}, "\r1%\r2%\r    \r"},
      {"up to 99", true, {0, 33, 66, 99, 0}, "\r33%\r66%\r99%\r    \r"},
      {"a percentage seen before a change is shown again", true, {5, 6, 5, 0}, "\r5%\r6%\r5%\r    \r"},
      {"disabled shows nothing", false, {0, 1, 50, 99, 0}, ""},
      // Rows took the line: the same percentage is shown again after them.
      {"shown again after a clear", true, {7, kHide, 7, 7, 8, 0}, "\r7%\r    \r\r7%\r8%\r    \r"},
      {"a clear with nothing shown writes nothing",
       true,
       {kHide, 0, kHide, 3, kHide, kHide, 0},
       "\r3%\r    \r"},
      {"disabled, a clear writes nothing", false, {5, kHide, 5, 0}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shown(c.enabled, c.positions), c.shown);
  }
}
