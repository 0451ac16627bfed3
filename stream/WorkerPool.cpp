#include "stream/WorkerPool.h"

#include <exception>
#include <utility>

WorkerPool& WorkerPool::Shared() {
  // Never destroyed: a thread still waiting for a task when the process ends
  // must find its pool in place.
  static WorkerPool* const pool = new WorkerPool;
  return *pool;
}

std::uint32_t WorkerPool::Threads() {
  const std::lock_guard<std::mutex> hold(mutex_);
  return static_cast<std::uint32_t>(threads_.size());
}

bool WorkerPool::Start(std::function<void()> task) {
  std::unique_lock<std::mutex> hold(mutex_);
  try {
    if (idle_ > tasks_.size()) {
      tasks_.push_back(std::move(task));
      hold.unlock();
      posted_.notify_one();
      return true;
    }
    threads_.reserve(threads_.size() + 1);
    threads_.emplace_back([this, first = std::move(task)]() mutable {
      first();
      first = nullptr;  // what the task held goes with it, as it does in Serve
      Serve();
    });
  } catch (const std::exception&) {
    return false;  // no memory, or no thread to be had
  }
  return true;
}

void WorkerPool::Serve() {
  std::unique_lock<std::mutex> hold(mutex_);
  for (;;) {
    ++idle_;
    posted_.wait(hold, [this] { return !tasks_.empty(); });
    --idle_;
    std::function<void()> task = std::move(tasks_.back());
    tasks_.pop_back();
    hold.unlock();
    task();
    task = nullptr;
    hold.lock();
  }
}
