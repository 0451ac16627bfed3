// The directory search: query alignment, progress arithmetic, the layout test
// and the scan loop over the table's record search.
#include "SearchCommand.h"

void AlignPhone(TString& phone) {
  const std::uint32_t length = phone.Length();
  if (length == 0 || length >= kPhoneWidth) return;
  // The field holds the number right-aligned, so the query must carry the
  // same spaces in front to be compared with the whole field.
  TString spaces;
  spaces.SetLength(kPhoneWidth - length, ' ');
  phone.Assign(spaces + phone);
}

std::uint32_t ProgressPercent(std::uint32_t record, std::uint32_t count) {
  if (count == 0) return 0;
  if (record >= count) return 100;
  // 64 bits: record × 100 no longer fits 32 bits from record 42,949,673 on.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(record) * 100u / count);
}

bool FitsDirectory(const TStreamDbf& table) {
  if (table.Fields.Count > TSubscriber::kFieldCount) return false;
  for (std::uint32_t i = 0; i < table.Fields.Count; ++i) {
    if (table.Fields.Get(i)->Type != TDbfField::kCharacter) return false;
  }
  return true;
}

std::uint32_t RunSearch(TStreamDbf& table, const TSubscriber& query, TRowStore& rows,
                        TProgressSink& progress, std::uint32_t maxRows) {
  rows.Clear();
  std::uint32_t record = 0;
  std::uint32_t added = 0;
  // RecordCount is read anew on every pass, as the loop's bound.
  while (record < table.RecordCount) {
    // Taken before the call, while record is below RecordCount, so the
    // position stays below 100 during the scan.
    progress.SetPosition(ProgressPercent(record, table.RecordCount));
    // A miss leaves record past the records that the call tested.
    if (!table.Findvstrings(record, query.Fields())) continue;
    // The search leaves the stream behind its last block; the hit is read
    // from its own position.
    table.Go(record);
    TSubscriber row;
    table.ReadRecord(row.Fields());
    rows.AppendRow(row);
    ++record;
    ++added;
    if (rows.Failed()) break;  // the rows go nowhere: reading on would only waste time
    if (maxRows != 0 && added >= maxRows) break;
  }
  progress.SetPosition(0);
  return added;
}
