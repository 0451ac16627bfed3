// The directory search: the query rules (the phone right-aligned to the
// phone field's 8 bytes) and the scan of the whole table in calls of the
// table's record search, with the progress moved before each call and each
// hit read in full into a row of the store. Runs on the caller's thread to the
// end of the scan; the table, the store and the sink are borrowed for the call.
#pragma once

#include <cstdint>

#include "TRowStore.h"
#include "TStreamDbf.h"
#include "TSubscriber.h"

// Receives the whole percentage of the table scanned, 0 to 100.
class TProgressSink {
 public:
  virtual ~TProgressSink() = default;
  virtual void SetPosition(std::uint32_t percent) = 0;
};

// The window lists at most this many rows.
inline constexpr std::uint32_t kMaxResultRows = 257;
// The width of the directory's phone field.
inline constexpr std::uint32_t kPhoneWidth = 8;

// A phone of 1 to 7 bytes gets spaces in front up to 8 bytes; an empty one
// and one of 8 bytes or more stay as they are.
void AlignPhone(TString& phone);

// record × 100 ÷ count, rounded down, computed in 64 bits so that a large
// table's position does not wrap. A record at or past count gives 100, and a
// count of 0 gives 0.
std::uint32_t ProgressPercent(std::uint32_t record, std::uint32_t count);

// Whether the table fits the directory's record: at most five fields, all of
// the character type. A table that does not fit is refused as damaged.
bool FitsDirectory(const TStreamDbf& table);

// Clears rows, then appends every record of table that matches query (its
// phone already aligned), in record order, until maxRows rows were added
// (0: no limit), or until the store fails to take a row (TRowStore::Failed;
// that row is counted). Moves progress before every call of the record search and
// back to 0 at the end. Returns the number of rows added. Safe on any table
// that Open accepted (the record reader fills no more than the row's five
// strings); FitsDirectory is the caller's test of whether to use one.
std::uint32_t RunSearch(TStreamDbf& table, const TSubscriber& query, TRowStore& rows,
                        TProgressSink& progress, std::uint32_t maxRows = kMaxResultRows);
