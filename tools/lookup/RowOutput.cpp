// The lookup's row forms. WriteRows writes the saved layout with the
// directory library's own SaveRows, so that its bytes can never drift from
// the window's file; AppendRowBytes, with which the lookup's row store writes
// each row as one line, lays out the same bytes with the same RowText
// function, and the row store's test holds the two together. A TSV row is the
// window's copied row (kTabRowForm) and its line end.
#include "tools/lookup/RowOutput.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "directory/DirectoryFields.h"
#include "directory/RowText.h"
#include "directory/SaveRows.h"

std::string_view RowEnd(const RowOutput& output) {
  if (output.nul_ends) return std::string_view("\0", 1);
  return output.layout == RowLayout::kTsv || output.lf_ends ? "\n" : kSavedLineEnd;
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

ImageRowLayout ImageRowLayoutOf(const TStreamDbf& table, const RowOutput& output) {
  ImageRowLayout layout;
  layout.tsv = output.layout == RowLayout::kTsv;
  layout.row_end = RowEnd(output);
  const std::uint32_t record_length = table.RecordLength;
  const std::uint32_t fields = std::min<std::uint32_t>(table.Fields.Count, TRowStore::kColumns);
  // Room for the longest line that the fields can give (a TSV cell at most
  // doubles) and every separator.
  layout.most = layout.row_end.size() + std::size_t{2} * TRowStore::kColumns;
  std::uint32_t offset = 1;  // past the deletion flag
  for (std::uint32_t c = 0; c < fields; ++c) {
    const TDbfField* field = table.Fields.Get(c);
    // As ReadRecord: the field's bytes up to a NUL; a character field
    // without the spaces around it. A table that Open accepted has every
    // field inside its record, so the whole field is in the image; the bound
    // here only keeps a read inside it whatever the table says.
    const std::uint32_t width = field->Width;
    ImageRowLayout::Cell& cell = layout.cells[c];
    cell.offset = offset >= record_length ? 0 : offset;
    cell.inside = offset >= record_length ? 0 : std::min(width, record_length - offset);
    cell.trimmed = field->Type == TDbfField::kCharacter;
    layout.most += std::size_t{layout.tsv ? 2u : 1u} * width;
    offset += width;
  }
  return layout;
}

namespace {
constexpr std::uint64_t kEightSpaces = 0x2020202020202020;
}  // namespace

char* WriteImageRow(const ImageRowLayout& layout, const char* image, char* out) {
  for (std::size_t c = 0; c < layout.cells.size(); ++c) {
    const ImageRowLayout::Cell& cell = layout.cells[c];
    const char* begin = image + cell.offset;
    const char* const stop = begin + cell.inside;
    const char* end = nullptr;
    if (cell.trimmed) {
      // The spaces that pad the field are passed from its end, a word at a
      // time; a NUL can only lie before them. Then the text ends at its
      // first NUL, and loses the spaces around it.
      end = stop;
      std::uint64_t word = 0;
      while (end - begin >= 8 && (std::memcpy(&word, end - 8, 8), word == kEightSpaces)) end -= 8;
      while (end > begin && end[-1] == ' ') --end;
      if (const void* nul = std::memchr(begin, '\0', static_cast<std::size_t>(end - begin))) {
        end = static_cast<const char*>(nul);
        while (end > begin && end[-1] == ' ') --end;
      }
      while (begin < end && *begin == ' ') ++begin;
    } else {
      const void* nul = std::memchr(begin, '\0', cell.inside);
      end = nul == nullptr ? stop : static_cast<const char*>(nul);
    }
    if (!layout.tsv) {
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
  std::memcpy(out, layout.row_end.data(), layout.row_end.size());
  return out + layout.row_end.size();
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
