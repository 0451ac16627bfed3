// The lookup's row forms. The saved layout is the directory library's own
// SaveRows, so that its bytes can never drift from the window's file; only
// the tab-separated form is written here.
#include "RowOutput.h"

#include <cstdint>

#include "DirectoryFields.h"

std::string_view RowEnd(const RowOutput& output) {
  if (output.nulEnds) return std::string_view("\0", 1);
  return output.layout == RowLayout::kTsv ? "\n" : kSavedLineEnd;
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
  for (const char c : cell) {
    switch (c) {
      case '\t': text += "\\t"; break;
      case '\n': text += "\\n"; break;
      case '\r': text += "\\r"; break;
      case '\\': text += "\\\\"; break;
      default: text += c;
    }
  }
  return text;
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
  for (std::uint32_t r = 0; r < count; ++r) {
    // A line is put together and written at once; the sinks behind buffer.
    std::string line;
    for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) {
      if (c > 0) line += '\t';
      const TString cell = rows.CellText(r, c);
      line += TsvCell(std::string_view(cell.Data(), cell.Length()));
    }
    line += RowEnd(output);
    complete &= out.Write(line.data(), static_cast<std::uint32_t>(line.size()));
  }
  return complete;
}
