// TStreamDbf: a TStreamFile that holds one dBase III table open: its header
// numbers and field list, positioning on a record, reading a record into a row
// of strings, and the prefix search over records. Open validates the table
// once, so that the rest of the code can trust what it accepted: every field
// lies inside the record and the header is whole. A table opened for update
// gets its header written back when it is closed. Not thread-safe.
#pragma once

#include <cstdint>
#include <span>

#include "TDbfField.h"
#include "TDbfRefusal.h"
#include "TPtrArray.h"
#include "TStreamFile.h"
#include "TString.h"

class TStreamDbf : public TStreamFile {
 public:
  // Records tested per block read, and blocks per Findvstrings call.
  static constexpr std::uint32_t kBlockRecords = 16;
  static constexpr std::uint32_t kBlocksPerCall = 100;

  TStreamDbf() = default;
  // Closes the table (writing the header back when it is writable).
  ~TStreamDbf();

  // Opens name for reading, or for update when writable. Returns false when the
  // table is open and ready, true on failure (missing, held elsewhere, or not a
  // sound dBase III table); on failure the stream is closed and Refusal says
  // why. The header numbers and the fields read before a refusal stay.
  bool Open(const TString& name, bool writable);
  // Writes the header back (version 3, today's local date, the numbers) and
  // sets the file's length when the table was opened for update, then closes.
  // A file that was cut since Open, and so holds fewer records than the
  // header counts, gets nothing written: it is never stretched.
  void Close();
  // Positions on the deletion flag of record; record is not bounded.
  void Go(std::uint32_t record);
  // Reads the current record into row, one slot per field in field order, and
  // moves to the next record. A character field's slot receives its text with
  // the spaces around it removed; any other field's slot its raw bytes (up to
  // a NUL). Bytes that the file does not hold (a cut record) read as spaces.
  // Fields beyond the row's size are skipped: nothing is written past the
  // row, whatever the table's header says.
  void ReadRecord(std::span<TString> row);

  // The records that the file holds whole, as its size is now: RecordCount,
  // or fewer when the file ends before the records that its header counts
  // (a cut table, which the search reads up to its end). 0 when closed.
  std::uint32_t RecordsHeld();

  // Finds, from record on, the next record whose every field begins with the
  // query string of the same index (an empty string, or a field without a
  // query string, matches anything). Tests at most 1,600 records a call. True
  // on a hit, with record at the hit. False otherwise, with record at the
  // first record not yet tested (or RecordCount when the table, or the file,
  // ends sooner; or unchanged when it was not below RecordCount).
  bool Findvstrings(std::uint32_t& record, std::span<const TString> values);
  // Tests one record image (just past its deletion flag) against the query
  // tables of lengths and data addresses, one entry per query string; fields
  // beyond the query's size match anything. The image must hold the record's
  // fields, as a block read that Open's validation bounds does.
  bool MatchRecord(const char* image, std::span<const std::uint32_t> lengths,
                   std::span<const char* const> data) const;

  std::uint32_t RecordCount = 0;
  std::uint16_t HeaderLength = 0;
  std::uint16_t RecordLength = 0;
  std::uint32_t CurrentRecord = 0;
  TPtrArray<TDbfField> Fields;
  bool Writable = false;
  // Why the last Open refused its table; Cause kNone after one that
  // succeeded. Kept after Close.
  TDbfRefusal Refusal;

 private:
  // Records refusal, closes without writing anything back, and returns true
  // (Open's failure).
  bool Refuse(TDbfRefusal refusal);
  // Refuses for the read that the system failed at offset (LastError).
  bool RefuseUnreadable(std::uint64_t offset);
};
