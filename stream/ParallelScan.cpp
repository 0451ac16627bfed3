// The scan's workers and its consumer meet under one mutex, taken once per
// block on either side (a block is about 1 MiB), never per record. Blocks are
// claimed in order and a worker takes a free buffer before it claims one, so
// the block that the consumer waits for is always being read or tested: the
// workers can run out of buffers (all of them holding hits that wait) but
// never wait for each other in a circle.
#include "stream/ParallelScan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "core/FatalError.h"
#include "stream/WorkerPool.h"

namespace {

// How many blocks, per worker, the workers may run ahead of the consumer.
// A block without hits costs nothing but its slot, so a few per worker keep
// every worker busy while the consumer takes a block's hits.
constexpr std::uint32_t kSlotsPerWorker = 2;
constexpr std::uint32_t kMostDefaultThreads = 8;

// Asks for the cache line of address to be brought in: a hint, no more.
inline void Prefetch(const char* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  static_cast<void>(address);
#endif
}

}  // namespace

std::optional<std::uint32_t> ScanThreadsSetting(const char* text) {
  std::uint32_t value = 0;
  for (const char* digit = text; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(*digit - '0');
    if (value > kMostScanThreads) return std::nullopt;
  }
  if (value < 1) return std::nullopt;
  return value;
}

std::uint32_t DefaultScanThreads() {
  static const std::uint32_t threads = [] {
    if (const char* text = std::getenv("ZORGUL_THREADS"); text != nullptr) {
      if (const std::optional<std::uint32_t> asked = ScanThreadsSetting(text)) return *asked;
    }
    const unsigned cores = std::thread::hardware_concurrency();  // 0: not known
    return std::clamp<std::uint32_t>(cores, 1, kMostDefaultThreads);
  }();
  return threads;
}

ParallelScan::ParallelScan(TFileSystem& fileSystem, const Layout& layout, std::uint32_t first,
                           std::uint32_t bound, std::uint32_t threads, BlockTest test)
    : file_system_(fileSystem),
      layout_(layout),
      first_(first),
      bound_(bound),
      blocks_(bound <= first
                  ? 0
                  : static_cast<std::uint32_t>((std::uint64_t{bound} - first + layout.blockRecords - 1) /
                                               layout.blockRecords)),
      test_(std::move(test)),
      end_block_(blocks_) {
  threads = std::clamp<std::uint32_t>(threads, 1, std::max<std::uint32_t>(blocks_, 1));
  const std::size_t blockBytes = static_cast<std::size_t>(layout_.blockRecords) * layout_.recordLength;
  try {
    // Room for a whole block of hits in every slot, so that a worker never
    // allocates (a failure there would have no one to tell); the pages are
    // only taken as hits fill them.
    slots_.resize(static_cast<std::size_t>(threads) * kSlotsPerWorker);
    for (Slot& slot : slots_) slot.hits.reserve(layout_.blockRecords);
    // One buffer per worker, all of them made before the first worker runs:
    // the workers share the list of free ones.
    buffers_.reserve(threads);
    free_buffers_.reserve(threads);
    for (std::uint32_t t = 0; t < threads; ++t) {
      char* buffer = new (std::nothrow) char[blockBytes];
      if (buffer == nullptr) break;  // fewer workers do the work
      buffers_.emplace_back(buffer);
      free_buffers_.push_back(buffer);
    }
  } catch (const std::bad_alloc&) {
    FatalError(FatalMessages[kOutOfMemory]);
  }
  // The workers are threads of the process's pool, so that a search makes
  // and ends no thread once the pool holds enough. A worker touches running_
  // only once it has seen started_, set below under the lock.
  WorkerPool& pool = WorkerPool::Shared();
  for (std::size_t t = 0; t < buffers_.size(); ++t) {
    if (!pool.Start([this] { Work(); })) break;  // no more threads: those started do the work
    ++workers_;
  }
  running_ = workers_;
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    started_ = true;
  }
  room_.notify_all();
}

ParallelScan::~ParallelScan() {
  std::unique_lock<std::mutex> hold(mutex_);
  stop_ = true;
  room_.notify_all();
  finished_.wait(hold, [this] { return running_ == 0; });
}

std::uint32_t ParallelScan::RecordsOf(std::uint32_t block) const {
  const std::uint32_t start = first_ + block * layout_.blockRecords;
  return std::min(layout_.blockRecords, bound_ - start);
}

std::uint32_t ParallelScan::ReadBlock(std::uint32_t block, char* buffer) const {
  const std::uint32_t recordLength = layout_.recordLength;
  const std::uint32_t want = RecordsOf(block) * recordLength;
  const std::uint64_t offset =
      layout_.firstRecordOffset +
      (static_cast<std::uint64_t>(first_) + static_cast<std::uint64_t>(block) * layout_.blockRecords) *
          recordLength;
  std::uint32_t arrived = 0;
  while (arrived < want) {
    std::uint32_t error = 0;
    const std::int64_t moved =
        file_system_.ReadAt(layout_.handle, buffer + arrived, want - arrived, offset + arrived, error);
    if (moved < 0 && file_system_.KindOf(error) == TFileSystem::kInterrupted) continue;
    if (moved <= 0) break;  // the end of the file, or a failure: the search ends here
    arrived += static_cast<std::uint32_t>(moved);
  }
  return arrived / recordLength;
}

void ParallelScan::Work() {
  for (;;) {
    std::uint32_t block = 0;
    char* buffer = nullptr;
    {
      std::unique_lock<std::mutex> hold(mutex_);
      room_.wait(hold, [this] {
        if (!started_) return false;
        return stop_ || next_ >= end_block_ ||
               (!free_buffers_.empty() && next_ < current_ + slots_.size());
      });
      if (stop_ || next_ >= end_block_) {
        // The last thing a worker does with the scan: once running_ is 0 the
        // scan may be gone, so the notice is given under the lock.
        if (--running_ == 0) finished_.notify_all();
        return;
      }
      block = next_++;
      buffer = free_buffers_.back();
      free_buffers_.pop_back();
      Slot& slot = SlotOf(block);
      slot.done = false;
      slot.hits.clear();
    }
    // The slot is this worker's alone until it is marked done.
    Slot& slot = SlotOf(block);
    const std::uint32_t whole = ReadBlock(block, buffer);
    test_(buffer, whole, slot.hits);
    bool freed = false;
    bool ended = false;
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      slot.whole = whole;
      slot.ended = whole < RecordsOf(block);
      slot.done = true;
      freed = slot.hits.empty();
      if (freed) {
        free_buffers_.push_back(buffer);  // nothing in it will be asked for
        slot.buffer = nullptr;
      } else {
        slot.buffer = buffer;
      }
      // Nothing after a short block is handed out, so nothing after it is read.
      ended = slot.ended;
      if (ended) end_block_ = std::min(end_block_, block + 1);
    }
    tested_.notify_one();
    // Every waiting worker is alike: one is woken for a buffer, all of them
    // when there is no more to claim.
    if (ended) {
      room_.notify_all();
    } else if (freed) {
      room_.notify_one();
    }
  }
}

void ParallelScan::ReleaseCurrent() {
  Slot& slot = SlotOf(current_);
  if (slot.buffer != nullptr) free_buffers_.push_back(slot.buffer);
  slot.buffer = nullptr;
  slot.done = false;
  ++current_;
  cursor_ = 0;
  current_tested_ = false;
}

ParallelScan::Outcome ParallelScan::Next(std::uint32_t from, std::uint32_t limit, std::uint32_t& hit,
                                         char* image) {
  // Taken only to wait for a block or to pass one: a search calls this many
  // times per block, and where locking is dear (a contended lock or a wait is
  // a request to the Wine server there) the calls inside a block that was
  // seen tested cost none.
  std::unique_lock<std::mutex> hold(mutex_, std::defer_lock);
  // The hits before the cursor were passed for a later from than this one.
  if (from < last_from_) cursor_ = 0;
  last_from_ = from;
  Outcome outcome = kMiss;
  for (;;) {
    if (current_ >= blocks_) {
      // Every block was passed: the file holds no record from the bound on.
      outcome = bound_ < limit ? kEnded : kMiss;
      break;
    }
    const std::uint32_t blockFirst = first_ + current_ * layout_.blockRecords;
    if (blockFirst >= limit) break;  // the records up to limit lie in blocks passed
    Slot& slot = TestedCurrent(hold);
    while (cursor_ < slot.hits.size() && blockFirst + slot.hits[cursor_] < from) ++cursor_;
    if (cursor_ < slot.hits.size()) {
      const std::uint32_t found = blockFirst + slot.hits[cursor_];
      if (found < limit) {
        hit = found;
        std::memcpy(image,
                    slot.buffer + static_cast<std::size_t>(slot.hits[cursor_]) * layout_.recordLength,
                    layout_.recordLength);
        // The block was read on another core: the next hit's bytes are asked
        // for now, so that they have arrived by the next call.
        if (cursor_ + 1 < slot.hits.size()) {
          const char* next =
              slot.buffer + static_cast<std::size_t>(slot.hits[cursor_ + 1]) * layout_.recordLength;
          for (std::uint32_t at = 0; at < layout_.recordLength; at += 64) Prefetch(next + at);
          Prefetch(next + layout_.recordLength - 1);
        }
        outcome = kHit;
      }
      break;
    }
    const std::uint32_t blockEnd = blockFirst + slot.whole;
    if (slot.ended) {
      outcome = blockEnd < limit ? kEnded : kMiss;
      break;
    }
    if (limit <= blockEnd) break;  // the next call may still start inside this block
    PassCurrent(hold);
  }
  return outcome;
}

ParallelScan::Slot& ParallelScan::TestedCurrent(std::unique_lock<std::mutex>& hold) {
  Slot& slot = SlotOf(current_);
  if (!current_tested_) {
    if (!hold.owns_lock()) hold.lock();
    tested_.wait(hold, [&] { return slot.done; });
    // From here until it is passed the slot is the consumer's alone: no
    // worker claims its place in the ring before current_ moves on.
    current_tested_ = true;
  }
  return slot;
}

void ParallelScan::PassCurrent(std::unique_lock<std::mutex>& hold) {
  if (!hold.owns_lock()) hold.lock();
  ReleaseCurrent();
  // A worker may wait for the slot or the buffer; this call may next wait
  // for that worker.
  room_.notify_one();
}

ParallelScan::Outcome ParallelScan::Count(std::uint32_t from, std::uint32_t limit, std::uint32_t& count) {
  // Locked only to wait for a block or to pass one, as in Next.
  std::unique_lock<std::mutex> hold(mutex_, std::defer_lock);
  if (from < last_from_) cursor_ = 0;
  last_from_ = from;
  for (;;) {
    if (current_ >= blocks_) return bound_ < limit ? kEnded : kMiss;
    const std::uint32_t blockFirst = first_ + current_ * layout_.blockRecords;
    if (blockFirst >= limit) return kMiss;
    Slot& slot = TestedCurrent(hold);
    while (cursor_ < slot.hits.size() && blockFirst + slot.hits[cursor_] < from) ++cursor_;
    // The hits are in increasing order: those below limit come first.
    while (cursor_ < slot.hits.size() && blockFirst + slot.hits[cursor_] < limit) {
      ++count;
      ++cursor_;
    }
    const std::uint32_t blockEnd = blockFirst + slot.whole;
    if (slot.ended) return blockEnd < limit ? kEnded : kMiss;
    if (limit <= blockEnd) return kMiss;  // the next call starts inside this block
    PassCurrent(hold);
  }
}
