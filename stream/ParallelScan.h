// ParallelScan: the records of a table file from one record to a bound, read
// in blocks by worker threads (ReadAt, the file's position untouched) and
// tested in place, and their hits handed to one consumer in record order, as
// a single reader going through the file from the front would meet them. The
// workers run ahead of the consumer by a bounded number of blocks and keep
// the buffer of a block only while its hits wait to be taken, so memory stays
// within one buffer per worker whatever the table's size. A block that comes
// up short (the file ends, or the system fails the read) is the last one:
// what lies after it is never handed out. The workers are threads of the
// process's WorkerPool, lent for the scan; the object borrows the file system
// and the handle, which must outlive it. Next is for one consumer thread; the
// destructor stops the workers and waits until they have left the scan.
#pragma once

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
  // Appends to hits the index (0 to count - 1), in increasing order, of each
  // of count record images, recordLength bytes apart from images on, that
  // matches. Called by the workers at once: it must not change shared state.
  using BlockTest =
      std::function<void(const char* images, std::uint32_t count, std::vector<std::uint32_t>& hits)>;

  struct Layout {
    TFileSystem::Handle handle;
    std::uint64_t firstRecordOffset;  // the file offset of record 0
    std::uint32_t recordLength;       // at least 1
    std::uint32_t blockRecords;       // records per read, at least 1
  };

  // Starts up to threads workers on the records first to bound (bound
  // excluded) of the file of layout.handle, read through fileSystem.
  // Started says how many began: none when the system gave no thread.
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
  // The first hit at or after from and below limit, waiting for the workers
  // as long as they have not tested so far. On kHit the hit's image
  // (recordLength bytes, its deletion flag first) is copied to image. from
  // is below limit and not below FirstAvailable().
  Outcome Next(std::uint32_t from, std::uint32_t limit, std::uint32_t& hit, char* image);
  // Counts into count the hits at or after from and below limit, waiting
  // for the workers as Next does, and passes the blocks that lie wholly
  // before limit: kMiss when every record up to limit was tested, kEnded
  // when the file ended before limit. The same conditions on from as Next's.
  Outcome Count(std::uint32_t from, std::uint32_t limit, std::uint32_t& count);
  // The lowest from that Next still serves: what lies before it is gone.
  std::uint32_t FirstAvailable() const { return first_ + current_ * layout_.blockRecords; }

 private:
  struct Slot {
    bool done = false;        // tested; the rest below is valid
    std::uint32_t whole = 0;  // whole records that arrived
    bool ended = false;       // fewer arrived than the block holds
    char* buffer = nullptr;   // the block's bytes, kept while it has hits
    std::vector<std::uint32_t> hits;
  };

  // The work of one thread: blocks claimed in order until none is left.
  void Work();
  // Reads block into buffer (as much of it as the file gives); the whole
  // records that arrived.
  std::uint32_t ReadBlock(std::uint32_t block, char* buffer) const;
  std::uint32_t RecordsOf(std::uint32_t block) const;
  Slot& SlotOf(std::uint32_t block) { return slots_[block % slots_.size()]; }
  // Gives back the buffer of the oldest block and moves on to the next one;
  // with the lock held.
  void ReleaseCurrent();
  // Waits, with hold taken when it must be, until the oldest block not yet
  // passed is tested, and gives its slot.
  Slot& TestedCurrent(std::unique_lock<std::mutex>& hold);
  // Passes the oldest block, taking hold when it must be, and lets a
  // worker that waits for its slot or its buffer go on.
  void PassCurrent(std::unique_lock<std::mutex>& hold);

  TFileSystem& file_system_;
  const Layout layout_;
  const std::uint32_t first_;
  const std::uint32_t bound_;
  const std::uint32_t blocks_;  // blocks from first_ to bound_
  const BlockTest test_;

  std::mutex mutex_;
  std::condition_variable tested_;  // a block was tested: for the consumer
  std::condition_variable room_;    // a buffer or a slot came free, or stop
  // The workers wait until every one of them has been made: a thread made
  // while others already read would wait on them for the process's memory
  // map (its stack is mapped while their buffers fault in), which costs more
  // at the start of a scan than the first blocks take to read.
  bool started_ = false;
  bool stop_ = false;
  std::uint32_t next_ = 0;       // the next block to be claimed
  std::uint32_t end_block_;      // the first short block, or blocks_
  std::uint32_t current_ = 0;    // the oldest block not yet passed
  std::size_t cursor_ = 0;       // the next hit of current_ to look at
  std::uint32_t last_from_ = 0;  // the from of the last Next
  std::vector<Slot> slots_;      // the blocks from current_ on, in a ring
  std::vector<std::unique_ptr<char[]>> buffers_;
  std::vector<char*> free_buffers_;
  std::uint32_t workers_ = 0;         // the workers started
  std::uint32_t running_ = 0;         // the workers not yet out of Work
  std::condition_variable finished_;  // running_ came down to 0
  // The consumer's own: current_ was seen tested, so its slot is read
  // without the lock until it is passed.
  bool current_tested_ = false;
};

// The most threads that ZORGUL_THREADS may ask for.
inline constexpr std::uint32_t kMostScanThreads = 64;

// The number of threads that a ZORGUL_THREADS of text asks for: a number
// from 1 to kMostScanThreads, in digits alone; none for any other text.
std::optional<std::uint32_t> ScanThreadsSetting(const char* text);

// The number of worker threads of a scan: ZORGUL_THREADS when it holds a
// number from 1 to 64 (ScanThreadsSetting), otherwise as many as the
// machine has cores, at most 8 and at least 1. Read once per process.
std::uint32_t DefaultScanThreads();
