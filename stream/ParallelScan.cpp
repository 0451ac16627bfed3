// The scan's threads meet through atomics, never under a lock on the way of
// a block: a block is claimed by raising next_, marked tested by its slot's
// done, and passed by raising current_. A thread claims a block only when one
// of its own buffers is free and the ring has room for it, so what it claims
// it can always finish; blocks are claimed in order, so the block that the
// consumer waits for is always being read or tested, or free for the
// consumer to claim itself. The threads can run out of buffers (all of them
// holding hits that wait) but never wait for each other in a circle. The
// mutex serves only to sleep: a worker when it may claim nothing, the
// consumer when the block it waits for is another's and it may claim no
// other, each after it said so in an atomic that the waker reads after its
// own change (a sleeper's asleep, awaited_), so that no wake-up is lost. A
// worker that sleeps is woken only once every buffer of its own is free and
// the ring is at most half full, so that it has a few blocks to read per
// wake-up, not one: when hits pile up (the consumer writes their rows), and
// when a thread held up by another program holds up the consumer.
#include "stream/ParallelScan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <thread>

#include "core/FatalError.h"
#include "stream/WorkerPool.h"

namespace {

// How many blocks, per thread, the threads may run ahead of the consumer.
// A block without hits costs nothing but its slot (a few bytes: its hits are
// kept with its buffer), so the ring is long: a thread held up for a while
// (another program took its core for its time slice, a few milliseconds)
// holds up the consumer, but the others read on, as far as 16 MiB each.
constexpr std::uint32_t kSlotsPerThread = 128;
// Buffers per thread: one being read, one whose hits wait for the consumer.
constexpr std::uint32_t kBuffersPerThread = 2;
// What one more thread costs, in bytes read: making it and waking it (the
// caller makes them one after the other), and touching its buffers' pages
// for the first time, take about as long as one thread reads a megabyte
// from the page cache. n threads over a table of b bytes thus take about n
// such megabytes plus b / n bytes, least at n = the square root of b in
// megabytes: 1,000,000 records (79 MB) on 8 or 9 threads, measured best at
// 8 to 10 (15: a tenth slower).
constexpr std::uint64_t kThreadCostBytes = std::uint64_t{1} << 20;
// How many times the consumer looks again at the block it waits for before
// it sleeps: a block is read and tested in about the time of a few thousand
// looks, and a sleep and a wake-up cost about as much.
constexpr int kLooksBeforeSleep = 4000;

// Asks for the cache line of address to be brought in: a hint, no more.
inline void Prefetch(const char* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  static_cast<void>(address);
#endif
}

// Tells the processor that this thread spins on a value that another one
// will change: a hint, no more.
inline void Relax() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  __builtin_ia32_pause();
#endif
}

// The buffers and hit tables of scans, kept for the life of the process: a
// scan borrows what it needs and gives it back when it ends, so that the
// next one finds the pages already touched and nothing is unmapped at the
// end of a search. Scans at once (tables of their own) each get their own.
// Thread-safe.
class ScanMemory {
 public:
  static ScanMemory& Shared() {
    // Never destroyed: what it holds is the process's until the end.
    static ScanMemory* const memory = new ScanMemory;
    return *memory;
  }

  // Appends count buffers of kBlockBytes to buffers, made when too few are
  // kept; exhausted memory ends the program.
  void TakeBuffers(std::size_t count, std::vector<char*>& buffers) {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (buffers_.size() < count) {
      // One allocation for the missing ones, never freed.
      const std::size_t missing = count - buffers_.size();
      char* chunk = new (std::nothrow) char[missing * ParallelScan::kBlockBytes];
      if (chunk == nullptr) FatalError(FatalMessages[kOutOfMemory]);
      for (std::size_t b = 0; b < missing; ++b) buffers_.push_back(chunk + b * ParallelScan::kBlockBytes);
    }
    buffers.insert(buffers.end(), buffers_.end() - static_cast<std::ptrdiff_t>(count), buffers_.end());
    buffers_.resize(buffers_.size() - count);
  }

  // A hit table of room entries at least: a kept one when one is so large,
  // otherwise a new one in place of the largest kept; exhausted memory ends
  // the program. Its pages are touched only as hits are written to them.
  std::uint32_t* TakeHits(std::size_t room) {
    const std::lock_guard<std::mutex> hold(mutex_);
    const auto fits = std::find_if(tables_.begin(), tables_.end(),
                                   [&](const HitTable& table) { return table.room >= room; });
    if (fits != tables_.end()) {
      std::uint32_t* entries = fits->entries;
      lent_.push_back(*fits);
      tables_.erase(fits);
      return entries;
    }
    // Those kept are too small: a process's scans are alike, so the largest
    // of them is not asked for again.
    const auto largest =
        std::max_element(tables_.begin(), tables_.end(),
                         [](const HitTable& a, const HitTable& b) { return a.room < b.room; });
    if (largest != tables_.end()) {
      delete[] largest->entries;
      tables_.erase(largest);
    }
    auto* entries = new (std::nothrow) std::uint32_t[room];
    if (entries == nullptr) FatalError(FatalMessages[kOutOfMemory]);
    lent_.push_back(HitTable{entries, room});
    return entries;
  }

  // Takes back the buffers and the hit table that a scan was lent.
  void Give(std::vector<char*>& buffers, std::uint32_t* hits) {
    const std::lock_guard<std::mutex> hold(mutex_);
    buffers_.insert(buffers_.end(), buffers.begin(), buffers.end());
    buffers.clear();
    const auto lent = std::find_if(lent_.begin(), lent_.end(),
                                   [&](const HitTable& table) { return table.entries == hits; });
    tables_.push_back(*lent);
    lent_.erase(lent);
  }

 private:
  ScanMemory() = default;

  struct HitTable {
    std::uint32_t* entries;
    std::size_t room;
  };

  std::mutex mutex_;
  std::vector<char*> buffers_;
  std::vector<HitTable> tables_;  // kept
  std::vector<HitTable> lent_;    // lent to scans
};

// The slots of a scan of threads threads over blocks blocks: no more than
// the blocks, since the ring need not be longer than the scan.
std::size_t SlotsFor(std::uint32_t threads, std::uint32_t blocks) {
  return std::clamp<std::size_t>(blocks, 2, std::size_t{kSlotsPerThread} * threads);
}

}  // namespace

struct ParallelScan::Door {
  // Lets the threads in that wait in Enter, and those that come later.
  void Open() {
    {
      const std::lock_guard<std::mutex> hold(mutex);
      open = true;
    }
    opened.notify_all();
  }
  // Waits until the scan is open or shut: whether the thread may go in, not
  // once it is shut.
  bool Enter() {
    std::unique_lock<std::mutex> hold(mutex);
    opened.wait(hold, [this] { return open || shut; });
    if (shut) return false;
    ++inside;
    return true;
  }
  void Leave() {
    const std::lock_guard<std::mutex> hold(mutex);
    if (--inside == 0) left.notify_all();
  }
  // Lets no thread in any more, and waits for those inside to leave.
  void Shut() {
    std::unique_lock<std::mutex> hold(mutex);
    shut = true;
    opened.notify_all();
    left.wait(hold, [this] { return inside == 0; });
  }

  std::mutex mutex;
  std::condition_variable opened;
  std::condition_variable left;
  bool open = false;
  bool shut = false;
  std::uint32_t inside = 0;
};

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

std::uint32_t DefaultScanThreads(std::uint64_t bytes) {
  static const std::uint32_t set = [] {
    if (const char* text = std::getenv("ZORGUL_THREADS"); text != nullptr) {
      if (const std::optional<std::uint32_t> asked = ScanThreadsSetting(text)) return *asked;
    }
    return std::uint32_t{0};
  }();
  if (set != 0) return set;
  const std::uint64_t costs = bytes / kThreadCostBytes;
  if (costs < 4) return 1;  // the calling thread alone: the cores need not be asked
  static const std::uint32_t cores = std::clamp<std::uint32_t>(std::thread::hardware_concurrency(), 1,
                                                               kMostScanThreads);  // 0: not known
  std::uint32_t threads = 2;
  while (threads < cores && std::uint64_t{threads + 1} * (threads + 1) <= costs) ++threads;
  return std::min(threads, cores);
}

ParallelScan::ParallelScan(TFileSystem& fileSystem, const Layout& layout, std::uint32_t first,
                           std::uint32_t bound, std::uint32_t threads, BlockTest test)
    : file_system_(fileSystem),
      layout_{layout.handle, layout.firstRecordOffset, layout.recordLength,
              std::clamp<std::uint32_t>(layout.blockRecords, 1,
                                        std::max<std::uint32_t>(kBlockBytes / layout.recordLength, 1))},
      first_(first),
      bound_(bound),
      blocks_(bound <= first
                  ? 0
                  : static_cast<std::uint32_t>((std::uint64_t{bound} - first + layout_.blockRecords - 1) /
                                               layout_.blockRecords)),
      test_(std::move(test)),
      end_block_(blocks_) {
  threads = std::clamp<std::uint32_t>(threads, 1, std::max<std::uint32_t>(blocks_, 1));
  threads_ = threads;
  ScanMemory& memory = ScanMemory::Shared();
  try {
    slots_ = std::vector<Slot>(SlotsFor(threads, blocks_));
    const std::size_t buffers = static_cast<std::size_t>(threads) * kBuffersPerThread;
    memory.TakeBuffers(buffers, buffers_);
    // Room for a whole block of hits beside every buffer, so that a thread
    // never allocates (a failure there would have no one to tell).
    hits_ = memory.TakeHits(buffers * layout_.blockRecords);
    held_ = std::make_unique<std::atomic<bool>[]>(buffers);
    sleepers_ = std::make_unique<Sleeper[]>(threads);
  } catch (const std::bad_alloc&) {
    FatalError(FatalMessages[kOutOfMemory]);
  }
  // The caller is one of the threads: it reads while it waits in Next. The
  // others are threads of the process's pool, so that a search makes and
  // ends no thread once the pool holds enough; each begins to read as soon
  // as it runs, and one that runs late finds the work done.
  try {
    door_ = std::make_shared<Door>();
  } catch (const std::bad_alloc&) {
    FatalError(FatalMessages[kOutOfMemory]);
  }
  WorkerPool& pool = WorkerPool::Shared();
  for (std::uint32_t t = 1; t < threads; ++t) {
    const bool started = pool.Start([this, t, door = door_] {
      if (!door->Enter()) return;
      Work(t);
      door->Leave();
    });
    if (!started) break;  // no more threads: those started do the work
    ++workers_;
  }
  door_->Open();
}

ParallelScan::~ParallelScan() {
  stop_ = true;
  WakeAll();
  door_->Shut();
  ScanMemory::Shared().Give(buffers_, hits_);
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

std::uint32_t ParallelScan::FreeBufferOf(std::uint32_t thread) const {
  for (std::uint32_t b = thread * kBuffersPerThread; b < (thread + 1) * kBuffersPerThread; ++b) {
    if (!held_[b].load()) return b;
  }
  return kNoBuffer;
}

bool ParallelScan::AllFree(std::uint32_t thread) const {
  for (std::uint32_t b = thread * kBuffersPerThread; b < (thread + 1) * kBuffersPerThread; ++b) {
    if (held_[b].load()) return false;
  }
  return true;
}

bool ParallelScan::MayGoOn(std::uint32_t thread) const {
  return stop_.load() || next_.load() >= end_block_.load() ||
         (AllFree(thread) && next_.load() < current_.load() + slots_.size() / 2);
}

bool ParallelScan::ClaimAndTest(std::uint32_t thread) {
  const std::uint32_t buffer = FreeBufferOf(thread);
  if (buffer == kNoBuffer) return false;
  std::uint32_t block = next_.load();
  do {
    if (block >= end_block_.load() || block >= current_.load() + slots_.size()) return false;
  } while (!next_.compare_exchange_weak(block, block + 1));
  // The slot is this thread's alone until it is marked done: the block that
  // held it last was passed, or current_ would not have let it be claimed.
  Slot& slot = SlotOf(block);
  const std::uint32_t whole = ReadBlock(block, buffers_[buffer]);
  slot.hit_count = test_(buffers_[buffer], whole, HitsOf(buffer));
  const bool ended = whole < RecordsOf(block);
  slot.whole = whole;
  slot.ended = ended;
  slot.buffer = buffer;
  // A block with hits keeps its buffer until the consumer passes it.
  if (slot.hit_count != 0) held_[buffer].store(true);
  if (ended) {
    // Nothing after a short block is handed out, so nothing after it is
    // read; the workers that wait learn that there is no more to claim.
    std::uint32_t end = end_block_.load();
    while (block + 1 < end && !end_block_.compare_exchange_weak(end, block + 1)) {
    }
  }
  // Once marked done the slot is the consumer's, and may be passed and
  // claimed again at once: nothing below reads it.
  slot.done.store(block + 1);
  if (awaited_.load() == block + 1) {
    const std::lock_guard<std::mutex> hold(mutex_);
    tested_.notify_one();
  }
  if (ended) WakeAll();
  return true;
}

void ParallelScan::Wake(std::uint32_t thread) {
  Sleeper& sleeper = sleepers_[thread];
  if (!sleeper.asleep.load()) return;
  sleeper.asleep.store(false);
  sleeper.wake.notify_one();
}

void ParallelScan::WakeThoseThatMayGoOn() {
  if (sleeping_.load() == 0) return;
  const std::lock_guard<std::mutex> hold(mutex_);
  for (std::uint32_t t = 1; t < threads_; ++t) {
    if (MayGoOn(t)) Wake(t);
  }
}

void ParallelScan::WakeAll() {
  const std::lock_guard<std::mutex> hold(mutex_);
  for (std::uint32_t t = 1; t < threads_; ++t) Wake(t);
}

void ParallelScan::Work(std::uint32_t thread) {
  for (;;) {
    if (stop_.load() || next_.load() >= end_block_.load()) break;
    if (ClaimAndTest(thread)) continue;
    // Nothing to claim: every buffer of this thread's holds hits, or the
    // ring is full. The consumer frees both; it wakes this thread when it
    // sees it asleep.
    std::unique_lock<std::mutex> hold(mutex_);
    Sleeper& sleeper = sleepers_[thread];
    sleeper.asleep.store(true);
    ++sleeping_;
    // The waker takes asleep down, so that the next wake-up goes to another.
    if (!MayGoOn(thread)) sleeper.wake.wait(hold, [&] { return !sleeper.asleep.load(); });
    sleeper.asleep.store(false);
    --sleeping_;
  }
}

void ParallelScan::AwaitCurrent() {
  const std::uint32_t block = current_.load(std::memory_order_relaxed);
  const Slot& slot = SlotOf(block);
  int looks = 0;
  while (slot.done.load() != block + 1) {
    // While the block is not ready the consumer reads the next one itself.
    if (ClaimAndTest(0)) {
      looks = 0;
      continue;
    }
    if (++looks < kLooksBeforeSleep) {
      Relax();
      continue;
    }
    // Another thread reads the block and none is left for this one.
    std::unique_lock<std::mutex> hold(mutex_);
    awaited_.store(block + 1);
    tested_.wait(hold, [&] { return slot.done.load() == block + 1; });
    awaited_.store(0);
  }
}

void ParallelScan::ReleaseCurrent() {
  const std::uint32_t block = current_.load(std::memory_order_relaxed);
  Slot& slot = SlotOf(block);
  if (slot.hit_count != 0) held_[slot.buffer].store(false);
  current_.store(block + 1);
  cursor_ = 0;
  current_tested_ = false;
  // A worker may wait for the slot or the buffer; this call may next wait
  // for that worker.
  WakeThoseThatMayGoOn();
}

const ParallelScan::Slot& ParallelScan::TestedCurrent() {
  if (!current_tested_) {
    AwaitCurrent();
    // From here until it is passed the slot is the consumer's alone: no
    // thread claims its place in the ring before current_ moves on.
    current_tested_ = true;
  }
  return SlotOf(current_.load(std::memory_order_relaxed));
}

ParallelScan::Outcome ParallelScan::Next(std::uint32_t from, std::uint32_t limit, std::uint32_t& hit,
                                         char* image) {
  // The hits before the cursor were passed for a later from than this one.
  if (from < last_from_) cursor_ = 0;
  last_from_ = from;
  Outcome outcome = kMiss;
  for (;;) {
    const std::uint32_t current = current_.load(std::memory_order_relaxed);  // the consumer's own
    if (current >= blocks_) {
      // Every block was passed: the file holds no record from the bound on.
      outcome = bound_ < limit ? kEnded : kMiss;
      break;
    }
    const std::uint32_t blockFirst = first_ + current * layout_.blockRecords;
    if (blockFirst >= limit) break;  // the records up to limit lie in blocks passed
    const Slot& slot = TestedCurrent();
    const char* buffer = buffers_[slot.buffer];
    const std::uint32_t* hits = HitsOf(slot.buffer);
    while (cursor_ < slot.hit_count && blockFirst + hits[cursor_] < from) ++cursor_;
    if (cursor_ < slot.hit_count) {
      const std::uint32_t found = blockFirst + hits[cursor_];
      if (found < limit) {
        hit = found;
        std::memcpy(image, buffer + static_cast<std::size_t>(hits[cursor_]) * layout_.recordLength,
                    layout_.recordLength);
        // The block was read on another core: the next hit's bytes are asked
        // for now, so that they have arrived by the next call.
        if (cursor_ + 1 < slot.hit_count) {
          const char* next = buffer + static_cast<std::size_t>(hits[cursor_ + 1]) * layout_.recordLength;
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
    ReleaseCurrent();
  }
  return outcome;
}

ParallelScan::Outcome ParallelScan::Count(std::uint32_t from, std::uint32_t limit, std::uint32_t& count) {
  if (from < last_from_) cursor_ = 0;
  last_from_ = from;
  for (;;) {
    const std::uint32_t current = current_.load(std::memory_order_relaxed);  // the consumer's own
    if (current >= blocks_) return bound_ < limit ? kEnded : kMiss;
    const std::uint32_t blockFirst = first_ + current * layout_.blockRecords;
    if (blockFirst >= limit) return kMiss;
    const Slot& slot = TestedCurrent();
    const std::uint32_t* hits = HitsOf(slot.buffer);
    while (cursor_ < slot.hit_count && blockFirst + hits[cursor_] < from) ++cursor_;
    // The hits are in increasing order: those below limit come first.
    while (cursor_ < slot.hit_count && blockFirst + hits[cursor_] < limit) {
      ++count;
      ++cursor_;
    }
    const std::uint32_t blockEnd = blockFirst + slot.whole;
    if (slot.ended) return blockEnd < limit ? kEnded : kMiss;
    if (limit <= blockEnd) return kMiss;  // the next call starts inside this block
    ReleaseCurrent();
  }
}
