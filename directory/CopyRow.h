// The copy commands of the result list: the selected row, or its phone cell
// alone, put on a clipboard as one line of text in the tab form (RowText.h),
// the form in which the command-line lookup writes a TSV row. The rows and
// the clipboard are borrowed for the call. Single-threaded.
#pragma once

#include <string>

#include "directory/TClipboard.h"
#include "directory/TRowStore.h"

enum class CopyPart {
  kRow,    // the five cells, separated by a tab
  kPhone,  // the phone cell alone
};

// The text that the copy of part of row puts on the clipboard: no line end,
// nothing after the last cell (a row whose last cell is empty ends in a tab).
std::string CopiedText(const TRowStore& rows, std::uint32_t row, CopyPart part);

// Puts CopiedText of the selected row (its index, or -1 for none) on the
// clipboard. Without a row (none selected, or an index past the rows) the
// clipboard is left as it was and the result is false, as it is when the
// clipboard refused the text.
bool CopyRow(const TRowStore& rows, int selected, CopyPart part, TClipboard& clipboard);
