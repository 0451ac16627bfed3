// The lookup's row forms. WriteRows writes the saved layout with the
// directory library's own SaveRows, so that its bytes can never drift from
// the window's file; AppendRowBytes, with which the lookup's row store writes
// each row as one line, lays out the same bytes with the same RowText
// function, and the row store's test holds the two together. A TSV row is the
// window's copied row (kTabRowForm) and its line end.
#include "RowOutput.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

void AppendImageRowBytes(const TStreamDbf& table, const char* image, const RowOutput& output,
                         std::string& line) {
  const bool tsv = output.layout == RowLayout::kTsv;
  const std::string_view rowEnd = RowEnd(output);
  const std::uint32_t recordLength = table.RecordLength;
  const std::uint32_t fields = std::min<std::uint32_t>(table.Fields.Count, TRowStore::kColumns);
  // The line is written through a pointer into room made once for the
  // longest line that the fields can give (a TSV cell at most doubles).
  std::size_t most = rowEnd.size() + std::size_t{2} * TRowStore::kColumns;
  for (std::uint32_t c = 0; c < fields; ++c)
    most += std::size_t{tsv ? 2u : 1u} * table.Fields.Get(c)->Width;
  const std::size_t was = line.size();
  line.resize(was + most);
  char* out = line.data() + was;
  std::uint32_t offset = 1;  // past the deletion flag
  for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) {
    const char* begin = nullptr;
    const char* end = nullptr;
    if (c < fields) {
      const TDbfField* field = table.Fields.Get(c);
      // As ReadRecord: the field's bytes up to a NUL; a character field
      // without the spaces around it. A table that Open accepted has every
      // field inside its record, so the whole field is in the image; the
      // bound below only keeps a read inside it whatever the table says.
      const std::uint32_t width = field->Width;
      const std::uint32_t inside = offset >= recordLength ? 0 : std::min(width, recordLength - offset);
      begin = image + (offset >= recordLength ? 0 : offset);
      const void* nul = std::memchr(begin, '\0', inside);
      end = nul == nullptr ? begin + inside : static_cast<const char*>(nul);
      if (field->Type == TDbfField::kCharacter) {
        while (begin < end && *begin == ' ') ++begin;
        while (end > begin && end[-1] == ' ') --end;
      }
      offset += width;
    }
    if (!tsv) {
      if (begin != end) std::memcpy(out, begin, static_cast<std::size_t>(end - begin));
      out += end - begin;
      std::memcpy(out, kSavedRowForm.separator.data(), kSavedRowForm.separator.size());
      out += kSavedRowForm.separator.size();
      continue;
    }
    // The tab line's separator and escapes, as AppendCellText writes them
    // (the row store's test holds the two together).
    if (c > 0) *out++ = kTabRowForm.separator[0];
    for (const char* p = begin; p < end; ++p) {
      switch (*p) {
        case '\t':
          *out++ = '\\';
          *out++ = 't';
          break;
        case '\n':
          *out++ = '\\';
          *out++ = 'n';
          break;
        case '\r':
          *out++ = '\\';
          *out++ = 'r';
          break;
        case '\\':
          *out++ = '\\';
          *out++ = '\\';
          break;
        default: *out++ = *p;
      }
    }
  }
  std::memcpy(out, rowEnd.data(), rowEnd.size());
  out += rowEnd.size();
  line.resize(static_cast<std::size_t>(out - line.data()));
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
