// The directory search: query alignment, progress arithmetic, the layout test
// and the opening of the directory's table, and the scan loop over the
// table's record search.
#include "directory/SearchCommand.h"

#include <utility>

#include "directory/DirectoryFields.h"

namespace {

// Brings text to width with spaces in front, when it is 1 to width - 1
// bytes long.
void AlignRight(TString& text, std::uint32_t width) {
  const std::uint32_t length = text.Length();
  if (length == 0 || length >= width) return;
  // The field holds its value right-aligned, so the query must carry the
  // same spaces in front to be compared with the whole field.
  TString spaces;
  spaces.SetLength(width - length, ' ');
  text.Assign(spaces + text);
}

}  // namespace

void AlignQuery(TSubscriber& query) {
  for (const DirectoryField& field : kDirectoryFields) {
    if (field.right_aligned) AlignRight(query.Value(field.key), field.width);
  }
}

void AlignQuery(TSubscriber& query, const TStreamDbf& table) {
  for (const DirectoryField& field : kDirectoryFields) {
    if (field.right_aligned && field.key < table.Fields.Count) {
      AlignRight(query.Value(field.key), table.Fields.Get(field.key)->Width);
    }
  }
}

std::uint32_t ProgressPercent(std::uint32_t record, std::uint32_t count) {
  if (count == 0) return 0;
  if (record >= count) return 100;
  // 64 bits: record × 100 no longer fits 32 bits from record 42,949,673 on.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(record) * 100u / count);
}

std::optional<TDirectoryMisfit> DirectoryMisfit(const TStreamDbf& table) {
  TDirectoryMisfit misfit;
  if (table.Fields.Count > TSubscriber::kFieldCount) {
    misfit.kind = TDirectoryMisfit::kTooManyFields;
    misfit.fields = table.Fields.Count;
    return misfit;
  }
  for (std::uint32_t i = 0; i < table.Fields.Count; ++i) {
    const TDbfField& field = *table.Fields.Get(i);
    if (field.Type != TDbfField::kCharacter) {
      misfit.kind = TDirectoryMisfit::kNotCharacter;
      misfit.field = i + 1;
      misfit.field_name = field.Name;
      misfit.type = static_cast<char>(field.Type);
      return misfit;
    }
  }
  return std::nullopt;
}

std::optional<TDirectoryRefusal> OpenDirectoryTable(TStreamDbf& table, const TString& name,
                                                    TStreamDbf::Hold hold) {
  // TStreamDbf::Open keeps the stream layer's sense: true when it refused.
  if (table.Open(name, false, hold)) return TDirectoryRefusal{table.Refusal, std::nullopt};
  std::optional<TDirectoryMisfit> misfit = DirectoryMisfit(table);
  if (!misfit) return std::nullopt;
  table.Close();  // opened read only: nothing is written back
  return TDirectoryRefusal{TDbfRefusal(), std::move(misfit)};
}

std::optional<TDirectoryRefusal> FollowDirectoryTable(TStreamDbf& table) {
  TStreamDbf::Followed followed = TStreamDbf::kUnchanged;
  // TStreamDbf::Follow keeps the stream layer's sense: true when it refused.
  if (table.Follow(followed)) return TDirectoryRefusal{table.Refusal, std::nullopt};
  // A table read afresh is held to the rules of the start once more.
  if (followed != TStreamDbf::kReopened) return std::nullopt;
  std::optional<TDirectoryMisfit> misfit = DirectoryMisfit(table);
  if (!misfit) return std::nullopt;
  table.Close();  // opened read only: nothing is written back
  return TDirectoryRefusal{TDbfRefusal(), std::move(misfit)};
}

std::optional<TTableCut> CutTableWarning(TStreamDbf& table) {
  const std::uint32_t held = table.RecordsHeld();
  if (held >= table.RecordCount) return std::nullopt;
  return TTableCut{held, table.RecordCount};
}

namespace {

// The scan of SearchAndCount and RunSearch: rows as RunSearch makes them,
// then, when count is set, every further match counted.
TSearchCount Scan(TStreamDbf& table, const TSubscriber& query, TRowStore& rows, TProgressSink& progress,
                  std::uint32_t max_rows, bool count) {
  rows.Clear();
  // What an earlier search left in memory may no longer be what the file
  // holds: the search reads it afresh.
  table.BeginSearch();
  std::uint32_t record = 0;
  TSearchCount found;
  // One row for every hit: the store copies what it keeps, and the record
  // reader replaces the five strings.
  TSubscriber row;
  bool counting = false;  // the rows are all added: the rest is only counted
  // RecordCount is read anew on every pass, as the loop's bound.
  while (record < table.RecordCount) {
    // Taken before the call, while record is below RecordCount, so the
    // position stays below 100 during the scan.
    progress.SetPosition(ProgressPercent(record, table.RecordCount));
    if (counting) {
      found.matching += table.Countvstrings(record, query.Fields());
      continue;
    }
    // A miss leaves record past the records that the call tested.
    if (!table.Findvstrings(record, query.Fields())) continue;
    // A store that makes its row from the record's bytes takes them where the
    // table keeps them; any other gets the row read. The search leaves
    // CurrentRecord at the call's start: the hit is read from its own
    // position (from the table's kept block).
    const char* image = table.KeptImage(record);
    if (image == nullptr || !rows.AppendImage(table, record, image)) {
      table.Go(record);
      table.ReadRecord(row.Fields());
      rows.AppendRow(row);
    }
    ++record;
    ++found.added;
    ++found.matching;
    if (rows.Failed()) break;  // the rows go nowhere: reading on would only waste time
    if (max_rows != 0 && found.added >= max_rows) {
      if (!count) break;
      counting = true;
    }
  }
  // A search that ends early leaves no thread reading ahead.
  table.EndSearch();
  progress.SetPosition(0);
  return found;
}

}  // namespace

std::uint32_t RunSearch(TStreamDbf& table, const TSubscriber& query, TRowStore& rows,
                        TProgressSink& progress, std::uint32_t max_rows) {
  return Scan(table, query, rows, progress, max_rows, false).added;
}

TSearchCount SearchAndCount(TStreamDbf& table, const TSubscriber& query, TRowStore& rows,
                            TProgressSink& progress, std::uint32_t max_rows) {
  return Scan(table, query, rows, progress, max_rows, true);
}

std::uint32_t CountMatches(TStreamDbf& table, const TSubscriber& query, TProgressSink& progress) {
  table.BeginSearch();
  std::uint32_t record = 0;
  std::uint32_t matching = 0;
  while (record < table.RecordCount) {
    progress.SetPosition(ProgressPercent(record, table.RecordCount));
    matching += table.Countvstrings(record, query.Fields());
  }
  table.EndSearch();
  progress.SetPosition(0);
  return matching;
}
