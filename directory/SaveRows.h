// The saved form of the result rows: one line per row, each cell's whole text
// followed by two spaces, every line ended by CR LF; no rows, no bytes. The
// rows and the sink are borrowed for the call; nothing is kept.
#pragma once

#include <cstdint>
#include <string_view>

#include "directory/TByteSink.h"
#include "directory/TRowStore.h"

// The end of every saved line; the line itself is kSavedRowForm (RowText.h).
inline constexpr std::string_view kSavedLineEnd = "\r\n";

// Writes every row of rows to out, each line ended by lineEnd (the saved
// file's CR LF; the command-line lookup may end its lines otherwise). Goes on
// after a failed write (so as much as possible arrives) and returns false
// when any write failed.
bool SaveRows(const TRowStore& rows, TByteSink& out, std::string_view line_end = kSavedLineEnd);
