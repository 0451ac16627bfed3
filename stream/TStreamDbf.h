// TStreamDbf: a TStreamFile that holds one dBase III table open: its header
// numbers and field list, positioning on a record, reading a record into a row
// of strings, and the prefix search over records. Open validates the table
// once, so that the rest of the code can trust what it accepted: every field
// lies inside the record and the header is whole. A table opened for update
// gets its header written back when it is closed. The table owns one block of
// records, which the search fills and keeps between calls, so that a hit and
// the records after it are served from memory instead of being read again.
// A search over a table of many blocks of records is read and tested by
// worker threads that the table starts and owns (ParallelScan), ahead of the
// calls and beside the calling thread; the calls still see what one reader
// from the front would. The table itself
// is not thread-safe: one thread calls it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/TString.h"
#include "stream/ParallelScan.h"
#include "stream/SearchRules.h"
#include "stream/TDbfField.h"
#include "stream/TDbfRefusal.h"
#include "stream/TPtrArray.h"
#include "stream/TStreamFile.h"

class TStreamDbf : public TStreamFile {
 public:
  // Records tested per Findvstrings call at most.
  static constexpr std::uint32_t kRecordsPerCall = 1600;
  // The most bytes of records that one read of the search brings in. A call's
  // records of a table like the directory's (79 bytes a record) come in one
  // read; a table of long records takes several reads per call, so that the
  // kept block stays small whatever RecordLength is.
  static constexpr std::uint32_t kMaxBlockBytes = 1u << 20;

  TStreamDbf() = default;
  // Closes the table (writing the header back when it is writable).
  ~TStreamDbf();

  // How a table opened for reading is held: alone, as the window holds its
  // table, or shared with other readers (TStreamFile::OpenShared), as the
  // lookups hold theirs. A table opened for update is always held alone.
  enum Hold { kAlone, kShared };

  // Opens name for reading, or for update when writable. Returns false when the
  // table is open and ready, true on failure (missing, held elsewhere, or not a
  // sound dBase III table); on failure the stream is closed and Refusal says
  // why. The header numbers and the fields read before a refusal stay.
  bool Open(const TString& name, bool writable, Hold hold = kAlone);
  // What Follow found of the table's file.
  enum Followed {
    kUnchanged,  // the same file, whose header says what it said
    kRecounted,  // the same file and layout with another count, now taken
    kReopened,   // another file under the name, or another layout: read afresh
  };
  // Makes the table what its name gives now, for a search that must read the
  // file as other programs left it (locks are advisory: mv, cp and truncate
  // take none). When the name leads to another file than the one held (a
  // table replaced by a rename, or removed), that is opened as Open opened
  // the table, with the same hold; when the header of the one held says
  // another layout (header length, record length or fields: a table copied
  // over it), the table is read afresh from it as Open reads it, the file
  // still held; either way no search reads with one layout the bytes of
  // another. When it says only another count of records, the count is
  // taken. False when the table is ready, with followed set; true when the
  // table that the name now gives is refused as Open refuses one (missing,
  // held elsewhere, damaged), with the stream closed and Refusal saying why.
  // A table that a refusal closed is opened afresh by the next call. A table
  // opened for update is its file's writer and follows nothing.
  bool Follow(Followed& followed);
  // Writes the header back (version 3, today's local date, the numbers) and
  // sets the file's length when the table was opened for update, then closes.
  // A file that was cut since Open, and so holds fewer records than the
  // header counts, gets nothing written: it is never stretched.
  void Close();
  // Positions on the deletion flag of record; record is not bounded. A
  // record that the kept block holds is then read from memory, and the file
  // itself is moved only when another stream operation needs it.
  void Go(std::uint32_t record);
  // Reads the current record into row, one slot per field in field order, and
  // moves to the next record (RecordLength bytes on). A character field's
  // slot receives its text up to a NUL with the spaces around it removed; any
  // other field's slot its raw bytes up to a NUL. Bytes that the file does
  // not hold (a cut record) read as spaces. Fields beyond the row's size are
  // skipped: nothing is written past the row, whatever the table's header
  // says. A record of the kept block is taken from memory, any other one is
  // read from the file.
  void ReadRecord(std::span<TString> row);

  // The records that the file holds whole, as its size is now: RecordCount,
  // or fewer when the file ends before the records that its header counts
  // (a cut table, which the search reads up to its end). 0 when closed.
  std::uint32_t RecordsHeld();

  // Begins a search over the records: forgets the kept block and stops the
  // threads of an earlier search, so that the search reads what the file
  // holds now (another program may have changed it since: locks are
  // advisory) and no further than the records that it holds whole.
  void BeginSearch();
  // Ends a search: the threads that read ahead for its next calls stop at
  // once. The kept block, with the last hit, stays.
  void EndSearch();
  // How many threads, the calling one among them, a search over many records
  // uses: threads (at least 1), or 0 for DefaultScanThreads() of the bytes
  // of records from the search's start on (one thread for a small table).
  // With one, the calls read for themselves and no thread is made.
  void SetSearchThreads(std::uint32_t threads);

  // Finds, from record on, the next record whose every field begins with the
  // query string of the same index (an empty string, or a field without a
  // query string, matches anything). Tests at most 1,600 records a call. True
  // on a hit, with record at the hit. False otherwise, with record at the
  // first record not yet tested (or RecordCount when the table, or the file,
  // ends sooner; or unchanged when it was not below RecordCount).
  // With one thread the records come from the kept block as far as it holds
  // them, the rest in one read (one per kMaxBlockBytes) that becomes the
  // kept block; the file is moved only when it does not already stand there,
  // and afterwards stands behind the last records read. With more, when more
  // than a worker's block of records lies ahead, worker threads and the
  // calls read on from record in blocks of up to ParallelScan::kBlockBytes
  // and test them, the calls take their hits in order, and the kept block
  // holds the hit alone; the records from RecordsHeld on, as the file's size
  // was when they started, are not read. Either way CurrentRecord holds the
  // starting record afterwards, so a caller that wants the hit must Go to it.
  bool Findvstrings(std::uint32_t& record, std::span<const TString> values);
  // Counts the records that match values among those that one call of
  // Findvstrings from record would test (at most 1,600), reading them as it
  // does (through the worker threads that a search over many records keeps
  // running), and moves record past them: to the first record not yet
  // tested, or to RecordCount when the table, or the file, ends sooner.
  // Nothing of a record but its test is made: a search that lists some rows
  // counts the rest with it.
  std::uint32_t Countvstrings(std::uint32_t& record, std::span<const TString> values);
  // Tests one record image (just past its deletion flag, which is the byte
  // before it) against the query tables of lengths and data addresses, one
  // entry per query string; fields beyond the query's size match anything.
  // The image must hold the record's fields, as a block read that Open's
  // validation bounds does.
  bool MatchRecord(const char* image, std::span<const std::uint32_t> lengths,
                   std::span<const char* const> data) const;
  // Null, the default: the search and MatchRecord compare bytes as they
  // are. Otherwise a table of 256 bytes through which both a record's bytes
  // and the query's pass before they are compared (a case fold), borrowed
  // for as long as it is set.
  const std::uint8_t* SearchFold = nullptr;
  // Where each query string must lie in its field (SearchRules.h), one
  // entry per query string by index; a string without an entry lies at the
  // start of its field, as the window has it. Borrowed for as long as it is
  // set. A query string longer than its field never matches, whatever the
  // rule.
  std::span<const TFieldMatch> SearchMatches;
  // Which records the search, the count and MatchRecord take by their
  // deletion flag ('*' marks a deleted record): every one by default.
  TDeletedRecords SearchDeleted = TDeletedRecords::kList;

  // The stream operations, as TStreamFile has them. A position that Go or
  // ReadRecord left in memory is taken up first, so they act where the table
  // stands; a write or a change of size forgets the kept block. ReadUpTo is
  // not virtual in TStreamFile: call it on the table itself.
  int Write(const void* buffer, std::uint32_t count) override;
  int Read(void* buffer, std::uint32_t count) override;
  bool SetSize(std::uint64_t size) override;
  std::uint64_t Seek(std::int64_t offset, std::uint32_t origin) override;
  std::uint32_t ReadUpTo(void* buffer, std::uint32_t count);

  // Makes one read of the search bring in at most records records (at least
  // 1), a worker's read too, so that a benchmark can compare the search with
  // reads of 16 records and a test can cross many more block edges; 0
  // restores the default of kRecordsPerCall for a call's read (fewer for
  // long records) and of up to ParallelScan::kBlockBytes for a worker's
  // (which never reads more). Forgets the kept block.
  void LimitRecordsPerRead(std::uint32_t records);

  // The image of record (its deletion flag first, RecordLength bytes) when
  // the kept block holds it whole, as it does a hit that Findvstrings just
  // reported; null otherwise. Valid until the next operation of the table.
  const char* KeptImage(std::uint32_t record) const {
    return InBlock(record) ? block_.get() + static_cast<std::size_t>(record - block_first_) * RecordLength
                           : nullptr;
  }

  // The kept block: the first record it holds and how many whole records
  // (0 when it holds none). For tests and benchmarks.
  std::uint32_t KeptFirst() const { return block_first_; }
  std::uint32_t KeptRecords() const { return block_records_; }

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
  // The steps of Open, in its order. Each gives the refusal that ends the
  // open, or nothing when the table goes on to the next step; the header
  // numbers and the fields that a step read stay either way.
  // Opens the file for update when Writable, otherwise for reading held as
  // hold says, and makes sure that it is a regular file that can be read
  // by position.
  std::optional<TDbfRefusal> OpenTableFile(const TString& name, Hold hold);
  // Reads the header's numbers (RecordCount, HeaderLength, RecordLength)
  // and checks that the descriptors that HeaderLength bounds follow the
  // header inside the file.
  std::optional<TDbfRefusal> ReadHeader();
  // Reads the field descriptors into Fields, up to the terminator or the
  // end of the header: each field starts where the one before it ends.
  std::optional<TDbfRefusal> ReadDescriptors();
  // Checks that the deletion flag and every field fit in RecordLength, and
  // that a table opened for update holds every record that it counts.
  std::optional<TDbfRefusal> CheckLayout();
  // The steps after the file's open, from the file's start: false when the
  // table is ready at record 0, true when it is refused (Refuse).
  bool ReadTable();
  // Whether the header of the file held says the layout that the table was
  // read with (the header and record lengths and the descriptors); count
  // receives its count of records. False also when it cannot be read whole.
  bool HoldsLayoutRead(std::uint32_t& count);
  // Records refusal, closes without writing anything back, and returns true
  // (Open's failure).
  bool Refuse(TDbfRefusal refusal);
  // The refusal for the read that the system failed at offset (LastError).
  TDbfRefusal UnreadableAt(std::uint64_t offset) const;

  // One non-empty query string and the place of its field in a record image
  // (counted from the first byte after the deletion flag).
  struct Probe {
    std::uint32_t offset;
    std::uint32_t length;
    const char* data;
    const std::uint8_t* fold;  // SearchFold when the probe was made
    TFieldMatch match;         // where in the field the string may lie
    std::uint32_t width;       // the field's
  };

  // The file position of record's deletion flag, in 64 bits.
  std::uint64_t RecordPosition(std::uint32_t record) const;
  // Whether the kept block holds record whole.
  bool InBlock(std::uint32_t record) const {
    return record >= block_first_ && record - block_first_ < block_records_;
  }
  // Makes sure that the block has room for RecordsPerRead records; a failed
  // allocation ends the program with message.
  void EnsureBlock(const char* message);
  // Forgets what the block holds; ReleaseBlock frees it too.
  void ForgetBlock();
  void ReleaseBlock();
  // Moves the file to the position that Go or ReadRecord left in memory.
  void Settle();
  // Moves the file to position and notes where it stands.
  void SeekFile(std::uint64_t position);
  // Reads up to count bytes at the file's position into buffer and notes
  // where the file then stands; the bytes that arrived.
  std::uint32_t ReadFile(void* buffer, std::uint32_t count);
  // The query's probes, one per non-empty query string, in the probe table;
  // false when some query string is longer than its field, so that no record
  // can match.
  bool MakeQueryProbes(std::span<const TString> values, std::uint32_t& count);
  // The records of one worker's read.
  std::uint32_t ScanBlockRecords() const;
  // Makes the call of Findvstrings from record through the worker threads
  // when they serve it, starting them for the query in the probe table when
  // needed: true, with found and record set as Findvstrings sets them. False
  // when the calling thread is to read for itself. With count given, the
  // call of Countvstrings instead: every hit of the call is counted into it.
  bool FindThroughScan(std::uint32_t& record, bool matchable, std::uint32_t probeCount, bool& found,
                       std::uint32_t* count = nullptr);
  // Starts the worker threads from record for the query in the probe table
  // unless they already test it from there: false when the calling thread
  // is to read for itself.
  bool EnsureScan(std::uint32_t record, bool matchable, std::uint32_t probeCount);
  // Tests the records of one call from record on in the kept block and
  // with the calling thread's reads: the first hit, as Findvstrings gives
  // it, or with count given every hit counted into it, record past them.
  bool TestCallRecords(std::uint32_t& record, bool matchable, std::uint32_t probeCount,
                       std::uint32_t* count);
  // Whether the running scan tests the query in the probe table.
  bool ScanTestsQuery(bool matchable, std::uint32_t probeCount) const;
  // Stops and forgets the worker threads.
  void StopScan();

  std::unique_ptr<ParallelScan> scan_;
  // The query of Scan: its probes, whose data point into ScanBytes, and
  // whether any record can match.
  std::vector<Probe> scan_probes_;
  std::vector<char> scan_bytes_;
  bool scan_matchable_ = false;
  TDeletedRecords scan_deleted_ = TDeletedRecords::kList;
  std::uint32_t search_threads_ = 0;  // SetSearchThreads's, or 0

  // Where the file stands as this object moved it, or kUnknownPosition.
  static constexpr std::uint64_t kUnknownPosition = ~std::uint64_t{0};
  std::uint64_t file_position_ = kUnknownPosition;
  // The table stands at the deletion flag of CurrentRecord, a record of the
  // kept block, while the file may stand elsewhere (behind the block).
  bool pending_ = false;

  std::unique_ptr<char[]> block_;       // RecordsPerRead × RecordLength bytes
  std::uint32_t records_per_read_ = 0;  // records that fit in Block
  std::uint32_t read_limit_ = 0;        // LimitRecordsPerRead's, or 0
  std::uint32_t block_first_ = 0;
  std::uint32_t block_records_ = 0;
  // The read that filled the block came up short: the file ends after its
  // last whole record.
  bool block_short_ = false;

  std::unique_ptr<Probe[]> probes_;  // room for ProbeRoom probes
  std::uint32_t probe_room_ = 0;

  // What the last Open was given, for Follow to open the table afresh.
  TString name_;
  Hold hold_ = kAlone;
  // The descriptors of the fields as the table read them, one after another.
  std::vector<std::uint8_t> descriptors_;
};
