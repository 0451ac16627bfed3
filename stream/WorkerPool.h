// WorkerPool: threads kept for the life of the process, each running one
// task at a time. A task that finds no idle thread gets a new one, so every
// task starts at once, as on a thread of its own; a thread whose task has
// ended waits for the next one instead of ending. Making a thread and ending
// it each take the process's memory map for a moment (its stack is mapped
// and unmapped, and its first free makes it an allocation arena), which other
// threads that fault pages in wait for: a scan that reused no thread paid
// for it at both ends of every search. Nothing a task is given to do changes:
// it must only not expect its thread to end. Thread-safe.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
 public:
  // The pool of the process, made at its first use and never destroyed: its
  // threads wait for tasks until the process ends.
  static WorkerPool& Shared();

  // Runs task on an idle thread, or on a new one when none is idle. False
  // when the system gave no thread: then the task does not run.
  bool Start(std::function<void()> task);

  // The threads made so far, idle or not.
  std::uint32_t Threads();

 private:
  WorkerPool() = default;
  // The loop of a thread after its first task: the next task, once posted.
  void Serve();

  std::mutex mutex_;
  std::condition_variable posted_;
  // Tasks posted for idle threads, not yet taken. A thread takes the last
  // one, so that taking frees no memory: a thread that never frees never
  // needs an allocation arena of its own.
  std::vector<std::function<void()>> tasks_;
  std::uint32_t idle_ = 0;  // threads waiting in Serve
  std::vector<std::thread> threads_;
};
