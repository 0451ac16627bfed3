// ParallelScan: the records of a table file from one record to a bound, read
// in blocks by worker threads (ReadAt, the file's position untouched) and
// tested in place, and their hits handed to one consumer in record order, as
// a single reader going through the file from the front would meet them. The
// consumer reads and tests blocks too while the one it waits for is not
// ready, so a scan of n threads lends n - 1 of the process's WorkerPool. The
// workers run ahead of the consumer by a bounded number of blocks and keep
// the buffer of a block only while its hits wait to be taken, so memory stays
// within a few small buffers per thread whatever the table's size; buffers
// and hit tables are kept for the life of the process and lent to each scan,
// so that a scan neither faults fresh pages in once they were touched nor
// unmaps any at its end. A block that comes up short (the file ends, or the
// system fails the read) is the last one: what lies after it is never handed
// out. The object borrows the file system and the handle, which must outlive
// it. Next is for one consumer thread; the destructor stops the workers and
// waits until they have left the scan.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "stream/FileSystem.h"

class ParallelScan {
 public:
  // The most bytes of records that one read of a block brings in: the size
  // of a scan's buffers. About what cat reads at once: small enough that a
  // thread's buffer stays in its core's cache between the read and the test,
  // and that the buffers of every core cost few pages to touch.
  static constexpr std::uint32_t kBlockBytes = 128 * 1024;

  // Writes to hits (room for count) the index (0 to count - 1), in
  // increasing order, of each of count record images, recordLength bytes
  // apart from images on, that matches, and returns how many it wrote.
  // Called by the threads at once: it must not change shared state.
  using BlockTest =
      std::function<std::uint32_t(const char* images, std::uint32_t count, std::uint32_t* hits)>;

  struct Layout {
    TFileSystem::Handle handle;
    std::uint64_t firstRecordOffset;  // the file offset of record 0
    std::uint32_t recordLength;       // at least 1
    // Records per read, at least 1; fewer are read when these do not fit in
    // kBlockBytes.
    std::uint32_t blockRecords;
  };

  // Starts a scan of up to threads threads, the calling one among them, on
  // the records first to bound (bound excluded) of the file of
  // layout.handle, read through fileSystem. Started says how many workers
  // began besides the caller: none when the system gave no thread.
  ParallelScan(TFileSystem& fileSystem, const Layout& layout, std::uint32_t first, std::uint32_t bound,
               std::uint32_t threads, BlockTest test);
  ~ParallelScan();
  ParallelScan(const ParallelScan&) = delete;
  ParallelScan& operator=(const ParallelScan&) = delete;

  std::uint32_t Started() const { return workers_; }

  enum Outcome {
    kHit,    // hit holds the first hit at or after from and below limit
    kMiss,   // every record from from to limit was tested: none matched
    kEnded,  // the file ended before limit, and none of the records that it
             // held from from on matched
  };
  // The first hit at or after from and below limit, reading and testing
  // blocks itself, or waiting for the workers, as long as they have not
  // tested so far. On kHit the hit's image (recordLength bytes, its deletion
  // flag first) is copied to image. from is below limit and not below
  // FirstAvailable().
  Outcome Next(std::uint32_t from, std::uint32_t limit, std::uint32_t& hit, char* image);
  // Counts into count the hits at or after from and below limit, waiting
  // for the workers as Next does, and passes the blocks that lie wholly
  // before limit: kMiss when every record up to limit was tested, kEnded
  // when the file ended before limit. The same conditions on from as Next's.
  Outcome Count(std::uint32_t from, std::uint32_t limit, std::uint32_t& count);
  // The lowest from that Next still serves: what lies before it is gone.
  std::uint32_t FirstAvailable() const {
    return first_ + current_.load(std::memory_order_relaxed) * layout_.blockRecords;
  }

 private:
  struct Slot {
    // 1 + the block whose test this slot holds complete, 0 for none: the
    // rest below is valid for that block.
    std::atomic<std::uint32_t> done{0};
    std::uint32_t whole = 0;  // whole records that arrived
    bool ended = false;       // fewer arrived than the block holds
    // The buffer of the block's bytes, kept with the hits beside it while
    // there are any.
    std::uint32_t buffer = 0;
    std::uint32_t hit_count = 0;
  };

  // The work of the pool's thread of index thread (1 on).
  void Work(std::uint32_t thread);
  // Claims the next block for the thread of index thread (0: the consumer)
  // when it has a buffer that no block holds and the ring has room, and
  // reads and tests it: false when there was nothing it could claim.
  bool ClaimAndTest(std::uint32_t thread);
  // A buffer of the thread's that no block holds, or kNoBuffer.
  std::uint32_t FreeBufferOf(std::uint32_t thread) const;
  // Whether no block holds any buffer of the thread's.
  bool AllFree(std::uint32_t thread) const;
  // Whether a worker that sleeps may go on: the scan stopped, nothing is
  // left to claim, or every buffer of its own is free and the ring is at
  // most half full.
  bool MayGoOn(std::uint32_t thread) const;
  // Waits, as the consumer, until current_ was tested, reading and testing
  // blocks itself while it may claim one.
  void AwaitCurrent();
  // Wakes the worker of index thread if it sleeps and no one woke it yet,
  // with the lock held.
  void Wake(std::uint32_t thread);
  // Wakes every sleeping worker that may go on, once the consumer passed a
  // block.
  void WakeThoseThatMayGoOn();
  // Wakes every sleeping worker: the scan stopped or ended.
  void WakeAll();
  // Reads block into buffer (as much of it as the file gives); the whole
  // records that arrived.
  std::uint32_t ReadBlock(std::uint32_t block, char* buffer) const;
  std::uint32_t RecordsOf(std::uint32_t block) const;
  Slot& SlotOf(std::uint32_t block) { return slots_[block % slots_.size()]; }
  // The hit table kept beside buffer.
  std::uint32_t* HitsOf(std::uint32_t buffer) const {
    return hits_ + static_cast<std::size_t>(buffer) * layout_.blockRecords;
  }
  // The slot of current_, once its block is tested (AwaitCurrent).
  const Slot& TestedCurrent();
  // Gives back the buffer of the oldest block and moves on to the next one.
  void ReleaseCurrent();

  static constexpr std::uint32_t kNoBuffer = ~std::uint32_t{0};

  TFileSystem& file_system_;
  const Layout layout_;
  const std::uint32_t first_;
  const std::uint32_t bound_;
  const std::uint32_t blocks_;  // blocks from first_ to bound_
  const BlockTest test_;

  // Blocks are claimed, tested and passed through the atomics below; the
  // mutex is taken only to sleep and to wake a sleeper.
  std::atomic<std::uint32_t> next_{0};     // the next block to be claimed
  std::atomic<std::uint32_t> end_block_;   // the first short block, or blocks_
  std::atomic<std::uint32_t> current_{0};  // the oldest block not yet passed
  std::atomic<bool> stop_{false};
  std::atomic<std::uint32_t> awaited_{0};  // 1 + the block the consumer sleeps for, or 0
  std::mutex mutex_;
  std::condition_variable tested_;  // the awaited block was tested
  // A worker sleeps on its own, so that it is woken when it may go on, and
  // by one waker.
  struct Sleeper {
    std::condition_variable wake;
    std::atomic<bool> asleep{false};  // and not yet woken
  };
  std::unique_ptr<Sleeper[]> sleepers_;     // one per thread, the consumer's unused
  std::atomic<std::uint32_t> sleeping_{0};  // workers asleep
  std::uint32_t threads_ = 0;               // the consumer and the workers it asked for
  // How the pool's threads enter the scan and leave it. It opens once every
  // one of them has been made: a thread that began to read at once could
  // take the core of the calling thread while that one still makes the
  // others (measured: a 1,000,000-record scan's threads made in 5 ms, not
  // 0.6). Their tasks share it, so that a thread that the system runs only
  // once the scan has ended finds it shut and touches nothing else.
  struct Door;
  std::shared_ptr<Door> door_;

  std::vector<Slot> slots_;  // the blocks from current_ on, in a ring
  // Every buffer lent to the scan: kBuffersPerThread for each thread, the
  // consumer's first; held says which ones a tested block with hits keeps.
  std::vector<char*> buffers_;
  std::unique_ptr<std::atomic<bool>[]> held_;
  // The hit tables of every buffer, blockRecords each, lent with them.
  std::uint32_t* hits_ = nullptr;
  std::uint32_t workers_ = 0;  // the pool's threads started
  // The consumer's own: the next hit of current_ to look at, the from of
  // the last Next, and whether current_ was seen tested, so that its slot
  // is read as it stands until it is passed.
  std::size_t cursor_ = 0;
  std::uint32_t last_from_ = 0;
  bool current_tested_ = false;
};

// The most threads that ZORGUL_THREADS may ask for.
inline constexpr std::uint32_t kMostScanThreads = 64;

// The number of threads that a ZORGUL_THREADS of text asks for: a number
// from 1 to kMostScanThreads, in digits alone; none for any other text.
std::optional<std::uint32_t> ScanThreadsSetting(const char* text);

// The number of threads of a scan over bytes of records: ZORGUL_THREADS when
// it holds a number from 1 to 64 (ScanThreadsSetting); otherwise about the square root of the
// records' megabytes (one thread, the calling one alone, below 4 MiB; 8 for
// 79 MB), at most as many as the machine has cores. The variable and the
// cores are read once per process.
std::uint32_t DefaultScanThreads(std::uint64_t bytes);
