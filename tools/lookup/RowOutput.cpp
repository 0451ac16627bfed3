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

namespace {
constexpr std::uint64_t kEightSpaces = 0x2020202020202020;
}  // namespace

std::string_view RowEnd(const RowOutput& output) {
  if (output.nul_ends) return std::string_view("\0", 1);
  return output.layout != RowLayout::kSaved || output.lf_ends ? "\n" : kSavedLineEnd;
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

std::string_view ImageCell(const ImageRowLayout::Cell& cell, const char* image) {
  const char* begin = image + cell.offset;
  const char* const stop = begin + cell.inside;
  if (!cell.trimmed) {
    const void* nul = std::memchr(begin, '\0', cell.inside);
    return {begin,
            static_cast<std::size_t>((nul == nullptr ? stop : static_cast<const char*>(nul)) - begin)};
  }
  // The spaces that pad the field are passed from its end, a word at a
  // time; a NUL can only lie before them. Then the text ends at its first
  // NUL, and loses the spaces around it.
  const char* end = stop;
  std::uint64_t word = 0;
  while (end - begin >= 8 && (std::memcpy(&word, end - 8, 8), word == kEightSpaces)) end -= 8;
  while (end > begin && end[-1] == ' ') --end;
  if (const void* nul = std::memchr(begin, '\0', static_cast<std::size_t>(end - begin))) {
    end = static_cast<const char*>(nul);
    while (end > begin && end[-1] == ' ') --end;
  }
  while (begin < end && *begin == ' ') ++begin;
  return {begin, static_cast<std::size_t>(end - begin)};
}

char* WriteImageRow(const ImageRowLayout& layout, const char* image, char* out) {
  for (std::size_t c = 0; c < layout.cells.size(); ++c) {
    const std::string_view cell = ImageCell(layout.cells[c], image);
    if (!layout.tsv) {
      if (!cell.empty()) std::memcpy(out, cell.data(), cell.size());
      out += cell.size();
      std::memcpy(out, kSavedRowForm.separator.data(), kSavedRowForm.separator.size());
      out += kSavedRowForm.separator.size();
      continue;
    }
    // The tab line's separator and escapes, as AppendCellText writes them
    // (the row store's test holds the two together).
    if (c > 0) *out++ = kTabRowForm.separator[0];
    for (const char byte : cell) {
      switch (byte) {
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
        default: *out++ = byte;
      }
    }
  }
  std::memcpy(out, layout.row_end.data(), layout.row_end.size());
  return out + layout.row_end.size();
}

namespace {

// Appends text as a JSON string, quotes included, as AppendJsonRow says.
void AppendJsonString(std::string_view text, std::string& line) {
  static constexpr char kHex[] = "0123456789abcdef";
  line += '"';
  for (const char byte : text) {
    const auto code = static_cast<unsigned char>(byte);
    switch (byte) {
      case '"': line += "\\\""; continue;
      case '\\': line += "\\\\"; continue;
      case '\b': line += "\\b"; continue;
      case '\f': line += "\\f"; continue;
      case '\n': line += "\\n"; continue;
      case '\r': line += "\\r"; continue;
      case '\t': line += "\\t"; continue;
      default: break;
    }
    if (code < 0x20 || code == 0x7F || code == 0x98) {
      // The byte's character has the byte's number: 0x98 is U+0098 in the
      // code page.
      line += "\\u00";
      line += kHex[code >> 4];
      line += kHex[code & 0x0F];
    } else {
      line += byte;
    }
  }
  line += '"';
}

}  // namespace

void AppendJsonRow(std::span<const std::string_view> cells, std::optional<std::uint32_t> record,
                   std::optional<bool> deleted, const RowOutput& output, std::string& line) {
  line += "{\"record\":";
  line += record ? std::to_string(std::uint64_t{*record} + 1) : "null";
  line += ",\"deleted\":";
  line += deleted ? (*deleted ? "true" : "false") : "null";
  for (std::size_t c = 0; c < cells.size() && c < kDirectoryFields.size(); ++c) {
    line += ",\"";
    line += kDirectoryFields[c].option;
    line += "\":";
    AppendJsonString(cells[c], line);
  }
  line += '}';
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
