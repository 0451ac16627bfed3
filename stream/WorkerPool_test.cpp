#include "WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>

// Every task starts at once: tasks that each wait for all of them to have
// started all finish, however many idle threads the pool held.
TEST(WorkerPoolTest, TasksThatWaitForEachOtherAllRun) {
  WorkerPool& pool = WorkerPool::Shared();
  for (const int tasks : {1, 5, 9}) {
    SCOPED_TRACE(tasks);
    // Held by the tasks too, since a task may still be inside count_down
    // when the wait here returns.
    const auto started = std::make_shared<std::latch>(tasks);
    const auto finished = std::make_shared<std::latch>(tasks);
    for (int t = 0; t < tasks; ++t) {
      ASSERT_TRUE(pool.Start([started, finished] {
        started->arrive_and_wait();
        finished->count_down();
      }));
    }
    finished->wait();
  }
}

// Threads whose tasks have ended take the next ones: rounds of tasks, each
// started once the one before has ended, make few threads between them.
TEST(WorkerPoolTest, IdleThreadsTakeTheNextTasks) {
  WorkerPool& pool = WorkerPool::Shared();
  constexpr int kRounds = 40;
  constexpr int kTasks = 3;
  const std::uint32_t before = pool.Threads();
  const auto ran = std::make_shared<std::atomic<int>>(0);
  for (int round = 0; round < kRounds; ++round) {
    const auto finished = std::make_shared<std::latch>(kTasks);
    for (int t = 0; t < kTasks; ++t) {
      ASSERT_TRUE(pool.Start([ran, finished] {
        ran->fetch_add(1);
        finished->count_down();
      }));
    }
    finished->wait();
  }
  EXPECT_EQ(ran->load(), kRounds * kTasks);
  // A thread may be caught between its task and its wait for the next one,
  // so a round can make a thread; it cannot make one for every task.
  EXPECT_LT(pool.Threads() - before, static_cast<std::uint32_t>(kRounds * kTasks / 2));
}
