// The directory search: the query rule (AlignQuery) and the scan of the whole
// table in calls of the table's record search, with the progress moved before
// each call and each hit read in full into a row of the store. Runs on the caller's thread to the
// end of the scan; the table, the store and the sink are borrowed for the call.
#pragma once

#include <cstdint>
#include <optional>

#include "directory/TDirectoryRefusal.h"
#include "directory/TProgressSink.h"
#include "directory/TRowStore.h"
#include "directory/TSubscriber.h"
#include "stream/TStreamDbf.h"

// The window lists at most this many rows.
inline constexpr std::uint32_t kMaxResultRows = 257;

// Brings each field of query that the table holds right-aligned (the phone;
// see DirectoryFields.h) to that field's width: a text of 1 to width - 1
// bytes gets spaces in front up to the width; an empty one and one of the
// width or more stay as they are. The other fields stay as typed.
void AlignQuery(TSubscriber& query);
// The same, to the widths that table gives those fields: a table whose phone
// field is 7 or 10 bytes wide holds its numbers right-aligned in 7 or 10. A
// field that the table lacks stays as typed.
void AlignQuery(TSubscriber& query, const TStreamDbf& table);

// record × 100 ÷ count, rounded down, computed in 64 bits so that a large
// table's position does not wrap. A record at or past count gives 100, and a
// count of 0 gives 0.
std::uint32_t ProgressPercent(std::uint32_t record, std::uint32_t count);

// Why the table does not fit the directory's record, which has at most
// TSubscriber::kFieldCount fields, all of the character type; none when it
// fits. A table that does not fit is refused as damaged. The misfit names
// the first field that breaks the rule (its Text(): "does not fit ...: field
// 2 (NAME) is of type 'N', not a character field").
std::optional<TDirectoryMisfit> DirectoryMisfit(const TStreamDbf& table);

// Opens name read only as the directory's table, held as hold says (alone,
// as the window holds it, unless told otherwise). None when the table is open
// and fits the directory's record; otherwise the stream is closed and the
// result says why (the table reader's refusal, or the rule that the table
// breaks; its Text() in words that follow the table's name and a colon).
std::optional<TDirectoryRefusal> OpenDirectoryTable(TStreamDbf& table, const TString& name,
                                                    TStreamDbf::Hold hold = TStreamDbf::kAlone);

// Makes table, opened by OpenDirectoryTable, follow its file before a search
// (TStreamDbf::Follow), as the window does before each: another program may
// have replaced, rewritten or cut it since. A table that the name now gives
// anew is held as at the start and must fit the directory's record as at the
// start. As OpenDirectoryTable: none when the table is ready; otherwise the
// stream is closed and the result says why; a later call opens it afresh.
std::optional<TDirectoryRefusal> FollowDirectoryTable(TStreamDbf& table);

// Whether the table holds fewer records than its header counts (an
// interrupted copy, a full disk): how many of them the file holds, for the
// warning that the rest cannot be found (its Text() follows "warning:
// <name>: "). None for a whole table. The file's size is asked anew each
// time, so a table cut since it was opened is seen. The search itself ends
// where the file ends.
std::optional<TTableCut> CutTableWarning(TStreamDbf& table);

// Clears rows, then appends every record of table that matches query (already
// aligned by AlignQuery), in record order, as the file holds them now (the
// table forgets what an earlier search left in memory, and reads no further
// than the records that its file holds whole), until maxRows rows were added
// (0: no limit), or until the store fails to take a row (TRowStore::Failed;
// that row is counted). Moves progress before every call of the record
// search and back to 0 at the end. Returns the number of rows added. Safe on any table
// that Open accepted (the record reader fills no more than the row's
// strings); DirectoryMisfit, or OpenDirectoryTable, is the caller's test of
// whether to use one.
std::uint32_t RunSearch(TStreamDbf& table, const TSubscriber& query, TRowStore& rows,
                        TProgressSink& progress, std::uint32_t max_rows = kMaxResultRows);

// What SearchAndCount found: the rows added, as RunSearch adds them, and the
// records of the table that match the query, those of the rows included.
struct TSearchCount {
  std::uint32_t added = 0;
  std::uint32_t matching = 0;
};

// As RunSearch, but once maxRows rows were added the same scan goes on to
// the end of the table and counts every further matching record without
// making a row of it (TStreamDbf::Countvstrings). A store that fails to take
// a row ends the scan at once, and matching then counts the rows added.
TSearchCount SearchAndCount(TStreamDbf& table, const TSubscriber& query, TRowStore& rows,
                            TProgressSink& progress, std::uint32_t max_rows);

// The number of records of table that match query, counted in one scan
// without making a row of any, with progress moved as RunSearch moves it.
std::uint32_t CountMatches(TStreamDbf& table, const TSubscriber& query, TProgressSink& progress);
