// libFuzzer target: arbitrary bytes along the whole path of a directory's
// files. Each input is written to a file and opened as a table (with reads of
// 1 to 3 records for three inputs in four, so that the edges of the kept
// block fall among the input's few records), searched from end to end with a
// few queries, read record by record, and opened for update once when that
// stays small. Then it takes the directory's own path: the layout test, the
// search loop with a query made from the input's bytes, the sort of the rows
// by a column the input picks, and their saved form; and the same bytes are
// split as a street file. Besides the sanitizers it checks
// what each step promises: the record search only moves forward, a hit lies
// below RecordCount and matches, a miss stops at 1,600 records or at
// RecordCount; the search loop lists what a plain filter over the records
// lists; the sort keeps the rows and orders the column; the saved bytes are
// the cells with their separators; the street names are the bytes between
// the NULs.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/TString.h"
#include "directory/SaveRows.h"
#include "directory/SearchCommand.h"
#include "directory/SortRows.h"
#include "directory/StreetList.h"
#include "directory/TRowTable.h"
#include "directory/TSubscriber.h"
#include "stream/TStreamDbf.h"
#include "stream/TStreamFile.h"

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

// Keeps the saved bytes.
class MemorySinkForFuzz : public TByteSink {
 public:
  bool Write(const void* bytes, std::uint32_t count) override {
    this->bytes.append(static_cast<const char*>(bytes), count);
    return true;
  }
  std::string bytes;
};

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

using Row = std::array<std::string, TSubscriber::kFieldCount>;

Row RowOf(const TRowStore& rows, std::uint32_t r) {
  Row row;
  for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) row[c] = rows.CellText(r, c).Data();
  return row;
}

// Progress that checks its promise: below 100 and never back during the
// scan, 0 at its end.
class CheckedProgress : public TProgressSink {
 public:
  void SetPosition(std::uint32_t percent) override { positions.push_back(percent); }
  void CheckScan() const {
    Check(!positions.empty() && positions.back() == 0, "the progress ends at 0");
    for (std::size_t i = 0; i + 1 < positions.size(); ++i) {
      Check(positions[i] < 100, "the progress stays below 100 during the scan");
      if (i > 0) Check(positions[i] >= positions[i - 1], "the progress never goes back");
    }
  }
  std::vector<std::uint32_t> positions;
};

// A byte from the end of the input, to steer the directory's path.
std::uint8_t Steer(const std::uint8_t* data, std::size_t size, std::size_t back) {
  return size > back ? data[size - 1 - back] : 0;
}

// The query of the directory's search, made from the input: for each field,
// a prefix of a record's raw bytes as the file holds them, of a length that
// the input picks (up to one byte longer than the field, which can match
// nothing); the phone, as a user types it, is also the field without its
// spaces, and is then aligned as the window aligns it.
void MakeQuery(TStreamDbf& table, const std::uint8_t* data, std::size_t size, TSubscriber& query) {
  const std::uint64_t fileSize = table.GetSize();
  const std::uint64_t present =
      fileSize <= table.HeaderLength || table.RecordLength == 0
          ? 0
          : std::min<std::uint64_t>(table.RecordCount,
                                    (fileSize - table.HeaderLength) / table.RecordLength);
  if (present == 0) return;
  const std::vector<char> image =
      RawRecord(table, static_cast<std::uint32_t>(Steer(data, size, 5) % present));
  const std::uint32_t fields = std::min<std::uint32_t>(table.Fields.Count, TSubscriber::kFieldCount);
  for (std::uint32_t i = 0; i < fields; ++i) {
    const TDbfField& field = *table.Fields.Get(i);
    const bool typedPhone = i == 0 && Steer(data, size, 7) % 2 == 0;
    const std::uint32_t length = typedPhone ? field.Width : Steer(data, size, i) % (field.Width + 2);
    std::string text;
    for (std::uint32_t k = 0; k < length; ++k) {
      const std::uint32_t at = field.Offset + k;
      text.push_back(at < image.size() ? image[at] : 'x');
    }
    query.Value(i).Assign(text.c_str());  // a TString ends at its first NUL
    if (typedPhone) query.Phone.Trim();
  }
  AlignQuery(query);
}

// The rows that the directory's search lists, by a plain filter over the
// records that the file holds whole: every query string equal to the first
// bytes of its field, at most maxRows rows.
std::vector<Row> FilteredRows(TStreamDbf& table, const TSubscriber& query, std::uint32_t maxRows) {
  std::vector<Row> rows;
  const std::uint32_t fields = std::min<std::uint32_t>(table.Fields.Count, TSubscriber::kFieldCount);
  for (std::uint32_t i = 0; i < fields; ++i) {
    if (query.Fields()[i].Length() > table.Fields.Get(i)->Width) return rows;
  }
  const std::uint64_t size = table.GetSize();
  for (std::uint32_t r = 0; r < table.RecordCount && rows.size() < maxRows; ++r) {
    if (table.HeaderLength + (static_cast<std::uint64_t>(r) + 1) * table.RecordLength > size) break;
    const std::vector<char> image = RawRecord(table, r);
    bool match = true;
    for (std::uint32_t i = 0; i < fields && match; ++i) {
      const TString& value = query.Fields()[i];
      match = std::memcmp(image.data() + table.Fields.Get(i)->Offset, value.Data(), value.Length()) == 0;
    }
    if (!match) continue;
    TSubscriber entry;
    table.Go(r);
    table.ReadRecord(entry.Fields());
    Row row;
    for (std::uint32_t c = 0; c < TSubscriber::kFieldCount; ++c) row[c] = entry.Fields()[c].Data();
    rows.push_back(row);
  }
  return rows;
}

// The directory's path for an accepted table: the layout test, the search
// loop, the sort and the saved form.
void ExerciseDirectory(TStreamDbf& table, const std::uint8_t* data, std::size_t size) {
  bool characters = table.Fields.Count <= TSubscriber::kFieldCount;
  for (std::uint32_t i = 0; i < table.Fields.Count; ++i) {
    characters &= table.Fields.Get(i)->Type == TDbfField::kCharacter;
  }
  const std::optional<TDirectoryMisfit> misfit = DirectoryMisfit(table);
  Check(!misfit == characters, "the layout test takes five character fields at most");
  Check(characters || (misfit && misfit->Text().Length() > 0), "a table that does not fit says why");

  TSubscriber query;
  MakeQuery(table, data, size, query);
  TRowTable rows;
  CheckedProgress progress;
  const std::uint32_t added = RunSearch(table, query, rows, progress, kMaxResultRows);
  progress.CheckScan();
  Check(added == rows.RowCount(), "the search counts the rows it lists");
  const std::vector<Row> expected = FilteredRows(table, query, kMaxResultRows);
  Check(rows.RowCount() == expected.size(), "the search lists as many rows as a plain filter");
  for (std::uint32_t r = 0; r < rows.RowCount(); ++r) {
    Check(RowOf(rows, r) == expected[r], "the search lists the rows of a plain filter");
  }

  const std::uint32_t column = Steer(data, size, 6) % TRowStore::kColumns;
  SortRows(rows, column);
  std::vector<Row> sorted;
  for (std::uint32_t r = 0; r < rows.RowCount(); ++r) sorted.push_back(RowOf(rows, r));
  for (std::size_t r = 1; r < sorted.size(); ++r) {
    Check(CompareText(TString(sorted[r - 1][column].c_str()), TString(sorted[r][column].c_str())) <= 0,
          "the sort orders the column");
  }
  std::vector<Row> before = expected;
  std::sort(before.begin(), before.end());
  std::sort(sorted.begin(), sorted.end());
  Check(before == sorted, "the sort keeps the rows");

  MemorySinkForFuzz saved;
  Check(SaveRows(rows, saved), "a save to memory succeeds");
  std::string lines;
  for (std::uint32_t r = 0; r < rows.RowCount(); ++r) {
    for (const std::string& cell : RowOf(rows, r)) lines += cell + "  ";
    lines += "\r\n";
  }
  Check(saved.bytes == lines, "the saved form is the cells with their separators");
}

// The bytes as a street file: the names are the bytes between the NULs, and a
// last name without its NUL is kept.
void ExerciseStreets(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  std::vector<std::string> expected;
  for (std::size_t start = 0; start < size;) {
    const char* end = static_cast<const char*>(std::memchr(bytes + start, '\0', size - start));
    const std::size_t stop = end == nullptr ? size : static_cast<std::size_t>(end - bytes);
    expected.emplace_back(bytes + start, stop - start);
    start = stop + 1;
  }
  std::vector<std::string> names;
  SplitStreets(bytes, static_cast<std::uint32_t>(size),
               [&](const char* name) { names.emplace_back(name); });
  Check(names == expected, "the street names are the bytes between the NULs");
}

void Exercise(const TString& name, const std::uint8_t* data, std::size_t size) {
  TStreamDbf table;
  // Small reads put the edges of the kept block among the few records that
  // an input holds.
  table.LimitRecordsPerRead(static_cast<std::uint32_t>(size % 4));
  // The calling thread alone for most inputs; worker threads, over those
  // small blocks, for one in four.
  table.SetSearchThreads(size % 8 < 2 ? 2 + static_cast<std::uint32_t>(size % 2) : 1);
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

  ExerciseDirectory(table, data, size);

  const std::uint64_t written =
      std::uint64_t{table.HeaderLength} + (std::uint64_t{table.RecordCount} + 1) * table.RecordLength;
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
  Exercise(name, data, size);
  ExerciseStreets(data, size);
  return 0;
}
