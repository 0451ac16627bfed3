#include "stream/ParallelScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace {

// A scan gets more threads for more records: a town's directory is read by
// the calling thread alone, a city's by several, a country's by every core,
// and never by more.
TEST(ParallelScanTest, ThreadsGrowWithTheTableUpToTheCores) {
  if (const char* set = std::getenv("ZORGUL_THREADS"); set != nullptr && *set != '\0') {
    GTEST_SKIP() << "ZORGUL_THREADS sets the threads";
  }
  const std::uint32_t cores = std::max(1u, std::thread::hardware_concurrency());
  constexpr std::uint64_t kRecord = 79;  // the directory's record
  EXPECT_EQ(DefaultScanThreads(0), 1u);
  EXPECT_EQ(DefaultScanThreads(20000 * kRecord), 1u);
  if (cores > 1) {
    EXPECT_GT(DefaultScanThreads(1000000 * kRecord), 1u);
  }
  EXPECT_EQ(DefaultScanThreads(100000000 * kRecord), cores);
  std::uint32_t last = 1;
  for (std::uint64_t bytes = 1; bytes <= (std::uint64_t{1} << 40); bytes *= 3) {
    SCOPED_TRACE(bytes);
    const std::uint32_t threads = DefaultScanThreads(bytes);
    EXPECT_GE(threads, last);
    EXPECT_LE(threads, cores);
    last = threads;
  }
}

}  // namespace
