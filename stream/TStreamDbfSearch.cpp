// The prefix search over the records of a table. The records are read 16 to a
// block and tested in place; the query is turned once per call into a short
// list of probes (where a non-empty query string lies in the record image and
// how long it is), so that the loop over records touches nothing but the block
// and that list.
#include <algorithm>
#include <new>

#include "Bytes.h"
#include "FatalError.h"
#include "TStreamDbf.h"

namespace {

constexpr const char* kSearchOutOfMemory = "[TStreamDbf::Findvstrings] Out of Memory";

// One non-empty query string and the place of its field in a record image
// (counted from the first byte after the deletion flag).
struct Probe {
  std::uint32_t offset;
  std::uint32_t length;
  const char* data;
};

inline bool MatchesProbes(const char* image, const Probe* probes, std::uint32_t count) {
  for (std::uint32_t p = 0; p < count; ++p) {
    const char* field = image + probes[p].offset;
    const char* query = probes[p].data;
    const std::uint32_t last = probes[p].length - 1;
    // Most records differ from the query in its first or its last byte
    // (names seldom share both); testing those two inline first keeps the
    // call to the full comparison for the few that come close.
    if (field[0] != query[0] || field[last] != query[last]) return false;
    if (last > 1 && CompareBytes(field + 1, query + 1, last - 1)) return false;
  }
  return true;
}

}  // namespace

bool TStreamDbf::MatchRecord(const char* image, std::span<const std::uint32_t> lengths,
                             std::span<const char* const> data) const {
  const std::size_t queried = std::min(lengths.size(), data.size());
  std::uint32_t matched = 0;
  for (std::uint32_t i = 0; i < Fields.Count; ++i) {
    const std::uint32_t width = Fields.Get(i)->Width;
    if (i >= queried || lengths[i] == 0) {
      ++matched;
    } else if (width >= lengths[i] && !CompareBytes(image, data[i], lengths[i])) {
      ++matched;  // a query string longer than its field never matches
    }
    image += width;
  }
  return matched == Fields.Count;
}

bool TStreamDbf::Findvstrings(std::uint32_t& record, std::span<const TString> values) {
  const std::uint32_t recordLength = RecordLength;
  const std::uint32_t blockBytes = kBlockRecords * recordLength;
  char* block = new (std::nothrow) char[blockBytes];
  if (block == nullptr) FatalError(kSearchOutOfMemory);

  // The query, measured once: the same test as MatchRecord, with the fields
  // whose query string is empty (or missing) left out, since they match
  // anything.
  const std::uint32_t fieldCount = Fields.Count;
  Probe* probes = new (std::nothrow) Probe[fieldCount];
  if (probes == nullptr) FatalError(FatalMessages[kOutOfMemory]);
  std::uint32_t probeCount = 0;
  bool matchable = true;
  std::uint32_t offset = 0;
  for (std::uint32_t i = 0; i < fieldCount; ++i) {
    const std::uint32_t width = Fields.Get(i)->Width;
    const std::uint32_t length = i < values.size() ? values[i].Length() : 0;
    if (length > width) {
      matchable = false;
    } else if (length != 0) {
      probes[probeCount++] = Probe{offset, length, values[i].Data()};
    }
    offset += width;
  }

  bool found = false;
  Go(record);
  for (std::uint32_t blocks = 0; blocks < kBlocksPerCall && record < RecordCount; ++blocks) {
    const std::uint32_t expected = std::min(kBlockRecords, RecordCount - record);
    // Only records whose bytes all arrived are tested; the rest of the buffer
    // holds bytes of an earlier block or none at all.
    const std::uint32_t arrived =
        recordLength == 0 ? 0 : ReadUpTo(block, blockBytes) / recordLength;
    const std::uint32_t whole = std::min(arrived, expected);
    if (matchable) {
      for (std::uint32_t k = 0; k < whole; ++k) {
        const char* image = block + k * recordLength + 1;  // past the deletion flag
        if (MatchesProbes(image, probes, probeCount)) {
          record += k;
          found = true;
          break;
        }
      }
      if (found) break;
    }
    record += whole;
    if (whole < expected) {
      // The file ends before the records that its header counts: there is
      // nothing more to test, so the caller's loop ends at once.
      record = RecordCount;
      break;
    }
  }

  delete[] probes;
  delete[] block;
  return found;
}
