#include "stream/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// A count that threads bring down and wait to see at 0.
class Countdown {
 public:
  explicit Countdown(int count) : count_(count) {}
  void CountDown() {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (--count_ == 0) zero_.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> hold(mutex_);
    zero_.wait(hold, [this] { return count_ == 0; });
  }
  void CountDownAndWait() {
    std::unique_lock<std::mutex> hold(mutex_);
    if (--count_ == 0) zero_.notify_all();
    zero_.wait(hold, [this] { return count_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable zero_;
  int count_;
};

}  // namespace

// Every task starts at once: tasks that each wait for all of them to have
// started all finish, however many idle threads the pool held.
TEST(WorkerPoolTest, TasksThatWaitForEachOtherAllRun) {
  WorkerPool& pool = WorkerPool::Shared();
  for (const int tasks : {1, 5, 9}) {
    SCOPED_TRACE(tasks);
    // Held by the tasks too, since a task may still be inside CountDown
    // when the wait here returns.
    const auto started = std::make_shared<Countdown>(tasks);
    const auto finished = std::make_shared<Countdown>(tasks);
    for (int t = 0; t < tasks; ++t) {
      ASSERT_TRUE(pool.Start([started, finished] {
        started->CountDownAndWait();
        finished->CountDown();
      }));
    }
    finished->Wait();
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
    const auto finished = std::make_shared<Countdown>(kTasks);
    for (int t = 0; t < kTasks; ++t) {
      ASSERT_TRUE(pool.Start([ran, finished] {
        ran->fetch_add(1);
        finished->CountDown();
      }));
    }
    finished->Wait();
  }
  EXPECT_EQ(ran->load(), kRounds * kTasks);
  // A thread may be caught between its task and its wait for the next one,
  // so a round can make a thread; it cannot make one for every task.
  EXPECT_LT(pool.Threads() - before, static_cast<std::uint32_t>(kRounds * kTasks / 2));
}
