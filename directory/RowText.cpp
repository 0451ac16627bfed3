// Laying out one row's cells in a text form.
#include "directory/RowText.h"

// Doubling the backslash keeps the escaping reversible: a tab becomes \t, while a backslash
// followed by the letter t becomes \\t.
void AppendCellText(std::string_view cell, const RowTextForm& form, std::string& text) {
  if (!form.escaped) {
    text += cell;
    return;
  }
  for (const char c : cell) {
    switch (c) {
      case '\t': text += "\\t"; break;
      case '\n': text += "\\n"; break;
      case '\r': text += "\\r"; break;
      case '\\': text += "\\\\"; break;
      default: text += c;
    }
  }
}

void ForEachRowPiece(std::span<const TString> cells, const RowTextForm& form,
                     const std::function<void(std::string_view piece)>& piece) {
  // One buffer serves all cells, so an escaped piece is valid only during the call that receives
  // it; a receiver that keeps pieces must copy them.
  std::string cell_text;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    const std::string_view cell(cells[c].Data(), cells[c].Length());
    if (form.escaped) {
      cell_text.clear();
      AppendCellText(cell, form, cell_text);
      piece(cell_text);
    } else {
      piece(cell);
    }
    // Five cells give five separators in the saved form and four in the tab form.
    if (form.separator_after_last || c + 1 < cells.size()) piece(form.separator);
  }
}

void AppendRowText(std::span<const TString> cells, const RowTextForm& form, std::string& text) {
  ForEachRowPiece(cells, form, [&text](std::string_view piece) { text += piece; });
}

// Returns strings of its own, which callers can pass on as a span.
std::array<TString, TRowStore::kColumns> RowCells(const TRowStore& rows, std::uint32_t row) {
  std::array<TString, TRowStore::kColumns> cells;
  for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) cells[c] = rows.CellText(row, c);
  return cells;
}
