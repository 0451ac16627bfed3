// The lookup's row forms. WriteRows writes the saved layout with the
// directory library's own SaveRows, so that its bytes can never drift from
// the window's file; AppendRowBytes, with which the lookup's row store writes
// each row as one line, lays out the same bytes with the same RowText
// function, and the row store's test holds the two together. A TSV row is the
// window's copied row (kTabRowForm) and its line end.
#include "RowOutput.h"

#include <cstdint>

#include "DirectoryFields.h"
#include "RowText.h"
#include "SaveRows.h"

std::string_view RowEnd(const RowOutput& output) {
  if (output.nulEnds) return std::string_view("\0", 1);
  return output.layout == RowLayout::kTsv || output.lfEnds ? "\n" : kSavedLineEnd;
}

std::string TsvHeader() {
  std::string header;
  for (const DirectoryField& field : kDirectoryFields) {
    if (!header.empty()) header += '\t';
    header += field.option;
  }
  return header;
}

std::string TsvCell(std::string_view cell) {
  std::string text;
  text.reserve(cell.size());
  AppendCellText(cell, kTabRowForm, text);
  return text;
}

void AppendRowBytes(std::span<const TString> cells, const RowOutput& output, std::string& line) {
  AppendRowText(cells, output.layout == RowLayout::kSaved ? kSavedRowForm : kTabRowForm, line);
  line += RowEnd(output);
}

bool WriteRowsStart(const RowOutput& output, TByteSink& out) {
  if (output.layout != RowLayout::kTsv) return true;
  const std::string line = TsvHeader() + std::string(RowEnd(output));
  return out.Write(line.data(), static_cast<std::uint32_t>(line.size()));
}

bool WriteRows(const TRowStore& rows, const RowOutput& output, TByteSink& out) {
  if (output.layout == RowLayout::kSaved) return SaveRows(rows, out, RowEnd(output));
  bool complete = true;
  const std::uint32_t count = rows.RowCount();
  std::string line;
  for (std::uint32_t r = 0; r < count; ++r) {
    // A line is put together and written at once; the sinks behind buffer.
    line.clear();
    AppendRowBytes(RowCells(rows, r), output, line);
    complete &= out.Write(line.data(), static_cast<std::uint32_t>(line.size()));
  }
  return complete;
}
