// The saved form of the result rows.
#include "directory/SaveRows.h"

#include "directory/RowText.h"

bool SaveRows(const TRowStore& rows, TByteSink& out, std::string_view line_end) {
  bool complete = true;
  const std::uint32_t count = rows.RowCount();
  for (std::uint32_t r = 0; r < count; ++r) {
    // Each piece is its own write: the stream has no buffer and the lines
    // are not assembled first. A failure does not stop the rest.
    ForEachRowPiece(RowCells(rows, r), kSavedRowForm, [&](std::string_view piece) {
      complete &= out.Write(piece.data(), static_cast<std::uint32_t>(piece.size()));
    });
    complete &= out.Write(line_end.data(), static_cast<std::uint32_t>(line_end.size()));
  }
  return complete;
}
