// The prefix search over the records of a table. The records are read 16 to a
// block and tested in place; the query is turned once per call into a short
// list of probes (where a non-empty query string lies in the record image and
// how long it is), so that the loop over records touches nothing but the block
// and that list. MatchRecord tests one image with the same probes, so the
// matching rule exists once.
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

// The probes of a query given as its tables of lengths and data addresses,
// one entry per query string, into probes (room for one per field). A field
// without a query string, or with an empty one, matches anything and gets no
// probe. Returns false when some query string is longer than its field: then
// no record can match.
bool MakeProbes(const TPtrArray<TDbfField>& fields, std::span<const std::uint32_t> lengths,
                std::span<const char* const> data, Probe* probes, std::uint32_t& count) {
  const std::size_t queried = std::min(lengths.size(), data.size());
  count = 0;
  std::uint32_t offset = 0;
  bool matchable = true;
  for (std::uint32_t i = 0; i < fields.Count; ++i) {
    const std::uint32_t width = fields.Get(i)->Width;
    const std::uint32_t length = i < queried ? lengths[i] : 0;
    if (length > width) {
      matchable = false;  // a query string longer than its field never matches
    } else if (length != 0) {
      probes[count++] = Probe{offset, length, data[i]};
    }
    offset += width;
  }
  return matchable;
}

// A table of count elements of T, or the end of the program.
template <typename T>
T* NewTable(std::uint32_t count, const char* message) {
  T* table = new (std::nothrow) T[count == 0 ? 1 : count];
  if (table == nullptr) FatalError(message);
  return table;
}

}  // namespace

bool TStreamDbf::MatchRecord(const char* image, std::span<const std::uint32_t> lengths,
                             std::span<const char* const> data) const {
  Probe* probes = NewTable<Probe>(Fields.Count, FatalMessages[kOutOfMemory]);
  std::uint32_t count = 0;
  const bool matched =
      MakeProbes(Fields, lengths, data, probes, count) && MatchesProbes(image, probes, count);
  delete[] probes;
  return matched;
}

bool TStreamDbf::Findvstrings(std::uint32_t& record, std::span<const TString> values) {
  const std::uint32_t recordLength = RecordLength;
  const std::uint32_t blockBytes = kBlockRecords * recordLength;
  char* block = new (std::nothrow) char[blockBytes];
  if (block == nullptr) FatalError(kSearchOutOfMemory);

  // The query tables, measured once per call: each query string's length
  // and address, then the probes that the loop over records tests.
  const std::uint32_t fieldCount = Fields.Count;
  std::uint32_t* lengths = NewTable<std::uint32_t>(fieldCount, FatalMessages[kOutOfMemory]);
  const char** data = NewTable<const char*>(fieldCount, FatalMessages[kOutOfMemory]);
  Probe* probes = NewTable<Probe>(fieldCount, FatalMessages[kOutOfMemory]);
  const std::uint32_t queried = std::min<std::uint32_t>(fieldCount, values.size());
  for (std::uint32_t i = 0; i < queried; ++i) {
    lengths[i] = values[i].Length();
    data[i] = values[i].Data();
  }
  std::uint32_t probeCount = 0;
  const bool matchable = MakeProbes(Fields, std::span(lengths, queried), std::span(data, queried),
                                    probes, probeCount);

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
  delete[] data;
  delete[] lengths;
  delete[] block;
  return found;
}
