// libFuzzer target: arbitrary bytes as a dBase table. Each input is written
// to a file, opened as a table, searched from end to end with a few queries
// (with reads of 1 to 3 records for three inputs in four), read record by
// record, and opened for update once when that stays small.
// Besides the sanitizers it checks what the search promises: the record
// number only moves forward, a hit lies below RecordCount and matches, a miss
// stops at 1,600 records or at RecordCount.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "TStreamDbf.h"
#include "TStreamFile.h"
#include "TString.h"

namespace {

// Findvstrings calls per query: enough to cross every table that fits in an
// input, and a bound on a header that counts four billion records.
constexpr int kMaxCalls = 64;
// The file size up to which the update-mode pass runs (its Close sets the
// length from the header numbers).
constexpr std::uint64_t kMaxUpdateSize = 1 << 20;

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "dbf_fuzz: broken promise: %s\n", what);
    std::abort();
  }
}

// A refusal names its kind in words that are safe on a terminal: the file's
// bytes (a field name) never appear raw. The system's words, in the C locale
// of this program, are plain ASCII too.
void CheckRefusal(const TDbfRefusal& refusal) {
  Check(refusal.Cause != TDbfRefusal::kNone, "a refused table says why");
  const TString text = refusal.Text();
  Check(text.Length() > 0, "a refusal has words");
  for (std::uint32_t i = 0; i < text.Length(); ++i) {
    const auto byte = static_cast<unsigned char>(*text.At(i));
    Check(byte >= 0x20 && byte <= 0x7E, "a refusal's words are printable");
  }
}

struct TablePath {
  TablePath() {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(base) + "/dbf_fuzz." + std::to_string(getpid()) + ".dbf";
  }
  ~TablePath() { std::remove(path.c_str()); }
  std::string path;
};

const std::string& Path() {
  static TablePath table;
  return table.path;
}

// The record's raw image as the file holds it.
std::vector<char> RawRecord(TStreamDbf& table, std::uint32_t record) {
  std::vector<char> image(table.RecordLength, 0);
  table.Go(record);
  table.Read(image.data(), table.RecordLength);
  return image;
}

void Search(TStreamDbf& table, std::span<const TString> query) {
  std::vector<std::uint32_t> lengths;
  std::vector<const char*> data;
  for (const TString& value : query) {
    lengths.push_back(value.Length());
    data.push_back(value.Data());
  }

  // Whether record lies wholly inside the file (a cut file ends sooner).
  const std::uint64_t size = table.GetSize();
  const auto present = [&table, size](std::uint32_t r) {
    return table.HeaderLength + (static_cast<std::uint64_t>(r) + 1) * table.RecordLength <= size;
  };
  std::uint32_t record = 0;
  for (int calls = 0; calls < kMaxCalls && record < table.RecordCount; ++calls) {
    const std::uint32_t start = record;
    const bool hit = table.Findvstrings(record, query);
    // Nothing that the call passed over matches.
    for (std::uint32_t r = start; r < record && present(r); ++r) {
      const std::vector<char> image = RawRecord(table, r);
      Check(!table.MatchRecord(image.data() + 1, lengths, data), "a passed record does not match");
    }
    if (hit) {
      Check(record >= start && record < table.RecordCount, "a hit lies in the table");
      const std::vector<char> image = RawRecord(table, record);
      Check(table.MatchRecord(image.data() + 1, lengths, data), "a hit matches");
      table.Go(record);
      TString row[5];
      table.ReadRecord(row);
      ++record;
    } else {
      Check(record == table.RecordCount || record - start == 1600, "a miss ends where it should");
    }
  }
}

void Exercise(const TString& name, std::uint32_t recordsPerRead) {
  TStreamDbf table;
  // Small reads put the edges of the kept block among the few records that
  // an input holds.
  table.LimitRecordsPerRead(recordsPerRead);
  if (table.Open(name, false)) {
    Check(!table.IsOpen(), "a refused table is closed");
    CheckRefusal(table.Refusal);
    return;
  }
  Check(table.IsOpen(), "an accepted table is open");
  Check(table.Refusal.Cause == TDbfRefusal::kNone, "an accepted table has no refusal");
  std::uint32_t end = 1;
  for (std::uint32_t i = 0; i < table.Fields.Count; ++i) end += table.Fields.Get(i)->Width;
  Check(end <= table.RecordLength, "the fields lie inside the record");

  // The first record's values, as a query that finds at least that record
  // when its fields have no leading spaces.
  TString first[5];
  table.Go(0);
  table.ReadRecord(first);

  const TString empty[5];
  Search(table, empty);
  Search(table, first);
  Search(table, std::span<const TString>(first, 2));
  const TString wide[7] = {"", "A", " ", "", "0", "x", "y"};
  Search(table, wide);

  // A few records read into rows too short and just right.
  for (std::uint32_t record : {0u, 1u, table.RecordCount - 1, table.RecordCount}) {
    TString row[5];
    table.Go(record);
    table.ReadRecord(std::span<TString>(row, record % 2 == 0 ? 5 : 1));
  }

  const std::uint64_t written = std::uint64_t{table.HeaderLength} +
                                (std::uint64_t{table.RecordCount} + 1) * table.RecordLength;
  const bool whole = table.GetSize() + table.RecordLength >= written;
  table.Close();
  TStreamDbf update;
  if (!whole) {
    // A file with fewer records than its header counts is never updated.
    Check(update.Open(name, true), "a cut table is refused for update");
    Check(!update.IsOpen(), "a refused table is closed");
    Check(update.Refusal.Cause == TDbfRefusal::kCutForUpdate, "the refusal says the table is cut");
    CheckRefusal(update.Refusal);
    return;
  }
  if (written > kMaxUpdateSize) return;

  Check(!update.Open(name, true), "an accepted table opens for update");
  update.Close();
  TStreamFile file;
  Check(file.OpenRead(name) == 0, "the table is free again");
  Check(file.GetSize() == written, "Close sets the length");
  std::uint8_t version = 0;
  file.Read(&version, 1);
  Check(version == 3, "Close writes version 3");
  file.Close();
  if (written >= 32) {
    TStreamDbf again;
    Check(!again.Open(name, false), "a written-back table opens again");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  const TString name(Path().c_str());
  {
    TStreamFile file;
    if (file.OpenCreate(name) != 0) std::abort();
    if (file.Write(data, static_cast<std::uint32_t>(size)) != 0) std::abort();
  }
  Exercise(name, static_cast<std::uint32_t>(size % 4));
  return 0;
}
