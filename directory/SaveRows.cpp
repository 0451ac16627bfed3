// The saved form of the result rows.
#include "SaveRows.h"

bool SaveRows(const TRowStore& rows, TByteSink& out, std::string_view lineEnd) {
  bool complete = true;
  const std::uint32_t count = rows.RowCount();
  for (std::uint32_t r = 0; r < count; ++r) {
    for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) {
      const TString cell = rows.CellText(r, c);
      // Each piece is its own write: the stream has no buffer and the lines
      // are not assembled first. A failure does not stop the rest.
      complete &= out.Write(cell.Data(), cell.Length());
      complete &= out.Write(kSavedSeparator, 2);
    }
    complete &= out.Write(lineEnd.data(), static_cast<std::uint32_t>(lineEnd.size()));
  }
  return complete;
}
