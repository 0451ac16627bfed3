// The prefix search over the records of a table. A call's records are tested
// in place in the table's kept block: first those that the block still holds
// from an earlier call (the records after a hit), then the rest of the call's
// records, brought in with one read that becomes the kept block. Every record
// is thus read once, however many hits there are. The query is turned once
// per call into a short list of probes (where a non-empty query string lies
// in the record image and how long it is), so that the loop over records
// touches nothing but the block and that list; a probe says where in its
// field its string may lie (SearchRules.h), and the deletion flag is tested
// beside them. MatchRecord tests one image with the same probes, so the
// matching rule exists once. A search with several threads hands the same
// test, block by block, to a ParallelScan, whose hits the calls then take in
// order, or count.
#include <algorithm>
#include <cstring>
#include <new>

#include "core/Bytes.h"
#include "core/FatalError.h"
#include "stream/DbfFormat.h"
#include "stream/FileSystem.h"
#include "stream/TStreamDbf.h"

namespace {

constexpr const char* kSearchOutOfMemory = "[TStreamDbf::Findvstrings] Out of Memory";

// A table of count elements of T, or the end of the program.
template <typename T>
T* NewTable(std::uint32_t count, const char* message) {
  T* table = new (std::nothrow) T[count == 0 ? 1 : count];
  if (table == nullptr) FatalError(message);
  return table;
}

}  // namespace

// Whether the count bytes of field and query are equal, each byte of both
// through fold first when there is one.
inline bool SameBytes(const char* field, const char* query, std::uint32_t count,
                      const std::uint8_t* fold) {
  return fold != nullptr ? !CompareFoldedBytes(field, query, count, fold)
                         : !CompareBytes(field, query, count);
}

// Whether the query string of probe lies anywhere inside its field.
template <typename Probe>
bool MatchesInside(const char* field, const Probe& probe) {
  const std::uint32_t length = probe.length;
  const char* const last = field + (probe.width - length);  // the last start that leaves room
  const std::uint8_t* fold = probe.fold;
  if (fold == nullptr) {
    // Only where the first byte is found is the rest compared.
    for (const char* at = field; at <= last; ++at) {
      at = static_cast<const char*>(
          std::memchr(at, probe.data[0], static_cast<std::size_t>(last - at) + 1));
      if (at == nullptr) return false;
      if (!CompareBytes(at + 1, probe.data + 1, length - 1)) return true;
    }
    return false;
  }
  const std::uint8_t first = fold[static_cast<std::uint8_t>(probe.data[0])];
  for (const char* at = field; at <= last; ++at) {
    if (fold[static_cast<std::uint8_t>(*at)] == first &&
        !CompareFoldedBytes(at + 1, probe.data + 1, length - 1, fold)) {
      return true;
    }
  }
  return false;
}

// Whether the field's text, past the spaces in front of it, begins with the
// query string of probe.
template <typename Probe>
bool MatchesAfterSpaces(const char* field, const Probe& probe) {
  std::uint32_t spaces = 0;
  while (spaces < probe.width && field[spaces] == ' ') ++spaces;
  return probe.width - spaces >= probe.length &&
         SameBytes(field + spaces, probe.data, probe.length, probe.fold);
}

// Whether the image (just past its deletion flag) matches every probe.
template <typename Probe>
inline bool MatchesProbes(const char* image, const Probe* probes, std::uint32_t count) {
  for (std::uint32_t p = 0; p < count; ++p) {
    const char* field = image + probes[p].offset;
    if (probes[p].match != TFieldMatch::kStart) {
      if (probes[p].match == TFieldMatch::kInside ? !MatchesInside(field, probes[p])
                                                  : !MatchesAfterSpaces(field, probes[p])) {
        return false;
      }
      continue;
    }
    const char* query = probes[p].data;
    const std::uint32_t last = probes[p].length - 1;
    if (const std::uint8_t* fold = probes[p].fold) {
      if (fold[static_cast<std::uint8_t>(field[0])] != fold[static_cast<std::uint8_t>(query[0])] ||
          CompareFoldedBytes(field + 1, query + 1, last, fold)) {
        return false;
      }
      continue;
    }
    // Most records differ from the query in its first or its last byte
    // (names seldom share both); testing those two inline first keeps the
    // call to the full comparison for the few that come close.
    if (field[0] != query[0] || field[last] != query[last]) return false;
    if (last > 1 && CompareBytes(field + 1, query + 1, last - 1)) return false;
  }
  return true;
}

// Whether the deletion flag of a record lets deleted take it.
inline bool FlagPasses(char flag, TDeletedRecords deleted) {
  return deleted == TDeletedRecords::kList ||
         (flag == dbf::kDeletedRecord) == (deleted == TDeletedRecords::kOnly);
}

// The index of the first of count record images, recordLength bytes apart
// from images on, that the deletion flag lets through and that matches
// every probe, or count when none does.
template <typename Probe>
inline std::uint32_t FirstMatch(const char* images, std::uint32_t count, std::uint32_t recordLength,
                                const Probe* probes, std::uint32_t probeCount, TDeletedRecords deleted) {
  const char* image = images + dbf::kFlagBytes;
  for (std::uint32_t k = 0; k < count; ++k, image += recordLength) {
    if (FlagPasses(image[-1], deleted) && MatchesProbes(image, probes, probeCount)) return k;
  }
  return count;
}

// The probes of a query whose i-th string has the length lengthAt(i) and the
// bytes dataAt(i), for i below queried, into probes (room for one per
// field), each with fold and the rule that matches gives it (the start of
// its field beyond matches' size). A field without a query string, or with
// an empty one, matches anything and gets no probe. Returns false when some
// query string is longer than its field: then no record can match.
template <typename Probe, typename LengthAt, typename DataAt>
bool MakeProbes(const TPtrArray<TDbfField>& fields, std::uint32_t queried, LengthAt lengthAt,
                DataAt dataAt, const std::uint8_t* fold, std::span<const TFieldMatch> matches,
                Probe* probes, std::uint32_t& count) {
  count = 0;
  std::uint32_t offset = 0;
  bool matchable = true;
  for (std::uint32_t i = 0; i < fields.Count; ++i) {
    const std::uint32_t width = fields.Get(i)->Width;
    const std::uint32_t length = i < queried ? lengthAt(i) : 0;
    if (length > width) {
      matchable = false;  // a query string longer than its field never matches
    } else if (length != 0) {
      const TFieldMatch match = i < matches.size() ? matches[i] : TFieldMatch::kStart;
      probes[count++] = Probe{offset, length, dataAt(i), fold, match, width};
    }
    offset += width;
  }
  return matchable;
}

bool TStreamDbf::MatchRecord(const char* image, std::span<const std::uint32_t> lengths,
                             std::span<const char* const> data) const {
  Probe* probes = NewTable<Probe>(Fields.Count, FatalMessages[kOutOfMemory]);
  const std::uint32_t queried = static_cast<std::uint32_t>(std::min(lengths.size(), data.size()));
  std::uint32_t count = 0;
  const bool matched =
      MakeProbes(
          Fields, queried, [&](std::uint32_t i) { return lengths[i]; },
          [&](std::uint32_t i) { return data[i]; }, SearchFold, SearchMatches, probes, count) &&
      FlagPasses(image[-1], SearchDeleted) && MatchesProbes(image, probes, count);
  delete[] probes;
  return matched;
}

bool TStreamDbf::MakeQueryProbes(std::span<const TString> values, std::uint32_t& count) {
  // The probe table lives as long as the kept block: a call after a hit
  // allocates nothing.
  if (probes_ == nullptr || probe_room_ < Fields.Count) {
    probes_.reset(NewTable<Probe>(Fields.Count, FatalMessages[kOutOfMemory]));
    probe_room_ = Fields.Count;
  }
  const std::uint32_t queried =
      static_cast<std::uint32_t>(std::min<std::size_t>(Fields.Count, values.size()));
  return MakeProbes(
      Fields, queried, [&](std::uint32_t i) { return values[i].Length(); },
      [&](std::uint32_t i) { return values[i].Data(); }, SearchFold, SearchMatches, probes_.get(), count);
}

void TStreamDbf::SetSearchThreads(std::uint32_t threads) {
  StopScan();
  search_threads_ = threads;
}

std::uint32_t TStreamDbf::ScanBlockRecords() const {
  if (read_limit_ != 0) return read_limit_;
  const std::uint32_t fit = ParallelScan::kBlockBytes / (RecordLength == 0 ? 1 : RecordLength);
  return fit == 0 ? 1 : fit;
}

void TStreamDbf::StopScan() {
  if (scan_ == nullptr) return;
  scan_.reset();  // stops the workers and waits for them
  // A read at an offset may have moved the file (it does on Windows).
  file_position_ = kUnknownPosition;
}

void TStreamDbf::EndSearch() { StopScan(); }

bool TStreamDbf::ScanTestsQuery(bool matchable, std::uint32_t probeCount) const {
  if (scan_ == nullptr || scan_matchable_ != matchable || scan_deleted_ != SearchDeleted ||
      scan_probes_.size() != probeCount) {
    return false;
  }
  for (std::uint32_t p = 0; p < probeCount; ++p) {
    const Probe& now = probes_[p];
    const Probe& then = scan_probes_[p];
    if (now.offset != then.offset || now.length != then.length || now.match != then.match ||
        now.fold != then.fold || std::memcmp(now.data, then.data, now.length) != 0) {
      return false;
    }
  }
  return true;
}

bool TStreamDbf::EnsureScan(std::uint32_t record, bool matchable, std::uint32_t probeCount) {
  if (ScanTestsQuery(matchable, probeCount) && record >= scan_->FirstAvailable()) return true;
  StopScan();
  const std::uint32_t threads =
      search_threads_ != 0 ? search_threads_
                           : DefaultScanThreads(std::uint64_t{RecordCount - record} * RecordLength);
  // Threads pay for themselves only over more than one block.
  if (threads <= 1 || RecordCount - record <= ScanBlockRecords()) return false;

  // The scan outlives this call and its query strings: it tests a copy.
  std::size_t bytes = 0;
  for (std::uint32_t p = 0; p < probeCount; ++p) bytes += probes_[p].length;
  scan_bytes_.assign(bytes, '\0');
  scan_probes_.assign(probes_.get(), probes_.get() + probeCount);
  std::size_t at = 0;
  for (Probe& probe : scan_probes_) {
    std::memcpy(scan_bytes_.data() + at, probe.data, probe.length);
    probe.data = scan_bytes_.data() + at;
    at += probe.length;
  }
  scan_matchable_ = matchable;
  scan_deleted_ = SearchDeleted;
  const Probe* probes = scan_probes_.data();
  const std::uint32_t recordLength = RecordLength;
  const TDeletedRecords deleted = SearchDeleted;
  ParallelScan::BlockTest test = [probes, probeCount, recordLength, matchable, deleted](
                                     const char* images, std::uint32_t count, std::uint32_t* hits) {
    std::uint32_t found = 0;
    if (!matchable) return found;
    for (std::uint32_t k = 0; k < count;) {
      const std::uint32_t rest = count - k;
      const std::uint32_t m = FirstMatch(images + static_cast<std::size_t>(k) * recordLength, rest,
                                         recordLength, probes, probeCount, deleted);
      if (m == rest) break;
      hits[found++] = k + m;
      k += m + 1;
    }
    return found;
  };
  // The records that the file holds whole now bound the scan: a table cut
  // or replaced since it was opened is read no further.
  const ParallelScan::Layout layout{Handle, HeaderLength, recordLength, ScanBlockRecords()};
  try {
    scan_ = std::make_unique<ParallelScan>(CurrentFileSystem(), layout, record, RecordsHeld(), threads,
                                           std::move(test));
  } catch (const std::bad_alloc&) {
    FatalError(kSearchOutOfMemory);
  }
  file_position_ = kUnknownPosition;
  if (scan_->Started() == 0) {  // the system gave no thread
    StopScan();
    return false;
  }
  return true;
}

bool TStreamDbf::FindThroughScan(std::uint32_t& record, bool matchable, std::uint32_t probeCount,
                                 bool& found, std::uint32_t* count) {
  const std::uint32_t start = record;
  if (!EnsureScan(start, matchable, probeCount)) return false;

  const std::uint32_t end = RecordCount - start > kRecordsPerCall ? start + kRecordsPerCall : RecordCount;
  std::uint32_t hit = 0;
  const ParallelScan::Outcome outcome = [&] {
    if (count != nullptr) return scan_->Count(start, end, *count);
    ForgetBlock();
    return scan_->Next(start, end, hit, block_.get());
  }();
  switch (outcome) {
    case ParallelScan::kHit:
      // The hit becomes the kept block, so that Go and ReadRecord take it
      // from memory.
      block_first_ = hit;
      block_records_ = 1;
      record = hit;
      found = true;
      break;
    case ParallelScan::kMiss:
      record = end;
      found = false;
      break;
    case ParallelScan::kEnded:
      // A cut file, or a failed read: the caller's loop ends at once.
      record = RecordCount;
      found = false;
      StopScan();
      break;
  }
  CurrentRecord = start;
  pending_ = false;
  return true;
}

bool TStreamDbf::TestCallRecords(std::uint32_t& record, bool matchable, std::uint32_t probeCount,
                                 std::uint32_t* count) {
  const std::uint32_t start = record;
  const Probe* probes = probes_.get();
  const std::uint32_t recordLength = RecordLength;
  const TDeletedRecords deleted = SearchDeleted;
  const char* block = block_.get();
  // Tests n images from images on: the index of the first hit, or n when
  // none. A count takes every hit of them and always gives n.
  const auto test = [&](const char* images, std::uint32_t n) -> std::uint32_t {
    if (!matchable) return n;
    if (count == nullptr) return FirstMatch(images, n, recordLength, probes, probeCount, deleted);
    for (std::uint32_t k = 0; k < n; ++k) {
      const std::uint32_t m = FirstMatch(images + static_cast<std::size_t>(k) * recordLength, n - k,
                                         recordLength, probes, probeCount, deleted);
      if (m == n - k) break;
      ++*count;
      k += m;
    }
    return n;
  };

  // The records that this call tests: start to end, end excluded.
  const std::uint32_t end = RecordCount - start > kRecordsPerCall ? start + kRecordsPerCall : RecordCount;
  std::uint32_t next = start;  // the first record not yet tested
  bool found = false;
  bool fileEnds = false;

  // First the records that the kept block still holds from start on.
  const std::uint32_t keptEnd = block_first_ + block_records_;
  if (InBlock(next) || (block_short_ && next == keptEnd)) {
    const std::uint32_t stop = std::min(end, keptEnd);
    const std::uint32_t n = stop - next;
    const std::uint32_t k = test(block + static_cast<std::size_t>(next - block_first_) * recordLength, n);
    if (k < n) {
      next += k;
      found = true;
    } else {
      next = stop;
      // The file ended after the block's last record: nothing more arrives.
      fileEnds = block_short_ && next == keptEnd;
    }
  }

  // Then the rest, read on from where the file stands when it stands there.
  while (!found && !fileEnds && next < end) {
    const std::uint64_t position = RecordPosition(next);
    if (file_position_ != position) SeekFile(position);
    const std::uint32_t want = std::min(end - next, records_per_read_);
    const std::uint32_t arrived =
        file_position_ == position ? ReadFile(block_.get(), want * recordLength) : 0;
    // Only records whose bytes all arrived are kept and tested; a short read
    // means that the file ends before the records that its header counts.
    const std::uint32_t whole = recordLength == 0 ? 0 : arrived / recordLength;
    block_first_ = next;
    block_records_ = whole;
    block_short_ = whole < want;
    const std::uint32_t k = test(block, whole);
    if (k < whole) {
      next += k;
      found = true;
    } else {
      next += whole;
      fileEnds = block_short_;
    }
  }

  // CurrentRecord holds the starting record whatever the call tested, so
  // that a caller that wants the hit goes to it; the file stands behind the
  // last records read.
  CurrentRecord = start;
  pending_ = false;
  if (found) {
    record = next;
    return true;
  }
  // A cut file: the caller's loop ends at once.
  record = fileEnds ? RecordCount : next;
  return false;
}

bool TStreamDbf::Findvstrings(std::uint32_t& record, std::span<const TString> values) {
  if (record >= RecordCount) {
    Go(record);
    return false;
  }
  EnsureBlock(kSearchOutOfMemory);
  std::uint32_t probeCount = 0;
  const bool matchable = MakeQueryProbes(values, probeCount);
  if (bool found = false; FindThroughScan(record, matchable, probeCount, found)) return found;
  return TestCallRecords(record, matchable, probeCount, nullptr);
}

std::uint32_t TStreamDbf::Countvstrings(std::uint32_t& record, std::span<const TString> values) {
  if (record >= RecordCount) {
    Go(record);
    return 0;
  }
  EnsureBlock(kSearchOutOfMemory);
  std::uint32_t probeCount = 0;
  const bool matchable = MakeQueryProbes(values, probeCount);
  std::uint32_t count = 0;
  if (bool found = false; FindThroughScan(record, matchable, probeCount, found, &count)) return count;
  TestCallRecords(record, matchable, probeCount, &count);
  return count;
}
