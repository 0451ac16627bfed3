// The text forms of one result row: the saved file's line (each cell followed
// by two spaces) and the tab line that the copy commands and the lookup's TSV
// write (the cells separated by a tab, each with the bytes that a tab line
// reserves escaped). Both forms are laid out by one function, so a copied row,
// a saved line and a TSV row differ only where their forms differ. Plain data
// and functions; the cells are Windows-1251 bytes, borrowed for the call.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/TString.h"
#include "directory/TRowStore.h"

struct RowTextForm {
  std::string_view separator;
  // The separator follows the last cell too (the saved line), or stands only
  // between cells (the tab line).
  bool separator_after_last;
  // Tab, LF, CR and backslash in a cell are written as the two characters
  // \t, \n, \r and \\, so that a cell can never split into two or end the
  // line; every other byte stays as it is.
  bool escaped;
};

// The saved file's line, without its end.
inline constexpr RowTextForm kSavedRowForm{"  ", true, false};
// The tab line: pasted into a spreadsheet it fills one cell per column, and a
// text editor shows it readably.
inline constexpr RowTextForm kTabRowForm{"\t", false, true};

// Appends cell as form writes it: its bytes, escaped where the form escapes.
void AppendCellText(std::string_view cell, const RowTextForm& form, std::string& text);

// Hands out the pieces of a row of cells in form, in order: each cell's text
// (as AppendCellText gives it) and each separator, every one a piece of its
// own (an empty cell gives an empty piece). No line end.
void ForEachRowPiece(std::span<const TString> cells, const RowTextForm& form,
                     const std::function<void(std::string_view piece)>& piece);

// The pieces of ForEachRowPiece appended to text.
void AppendRowText(std::span<const TString> cells, const RowTextForm& form, std::string& text);

// The whole texts of the cells of row of rows, in column order.
std::array<TString, TRowStore::kColumns> RowCells(const TRowStore& rows, std::uint32_t row);
