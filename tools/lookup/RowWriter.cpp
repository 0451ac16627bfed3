// The lines of the lookup's rows, in place for a file or a pipe, or shown
// for a person.
#include "tools/lookup/RowWriter.h"

#include <algorithm>

#include "directory/RowText.h"
#include "stream/DbfFormat.h"
#include "tools/terminal/ControlEscapes.h"

// plain_ is settled once, so AddImage tests a single flag per row. JSON is excluded because
// WriteImageRow has only the saved and TSV forms; escaping, padding and marks each need the cells
// apart.
RowWriter::RowWriter(TByteSink& out, const RowStyle& style)
    : out_(out),
      style_(style),
      plain_(style.output.layout != RowLayout::kJson && !style.terminal && !style.aligned &&
             style.marker == nullptr) {}

void RowWriter::UseTable(const TStreamDbf& table) {
  // Only the address is compared. A table reopened in the same object looks unchanged here, so
  // without ForgetTable its images would be read with the old offsets into a buffer of the old
  // size.
  if (layout_table_ == &table) return;
  layout_ = ImageRowLayoutOf(table, style_.output);
  // WriteImageRow does no bounds check of its own and relies on this size. For five saved columns
  // whose widths add up to 60, with CR LF, it is 2 + 10 + 60 = 72 bytes.
  image_line_ = std::make_unique<char[]>(layout_.most);
  layout_table_ = &table;
}

void RowWriter::AddImage(const TStreamDbf& table, std::uint32_t record, const char* image) {
  UseTable(table);
  if (plain_) {
    const char* const end = WriteImageRow(layout_, image, image_line_.get());
    if (!out_.Write(image_line_.get(), static_cast<std::uint32_t>(end - image_line_.get()))) ok_ = false;
    return;
  }
  std::array<std::string_view, TRowStore::kColumns> cells;
  // These views point into image, which need not outlive the call: a row that is held keeps the
  // copies that Shown makes.
  for (std::size_t c = 0; c < cells.size(); ++c) cells[c] = ImageCell(layout_.cells[c], image);
  const RowMarks marks = style_.marker != nullptr && style_.output.layout == RowLayout::kSaved
                             ? style_.marker->MarksOf(layout_, image)
                             : RowMarks{};
  AddRow(cells, marks, record, image[0] == dbf::kDeletedRecord);
}

void RowWriter::AddCells(std::span<const TString> cells) {
  std::array<std::string_view, TRowStore::kColumns> views;
  // Columns beyond the given cells stay empty views, and surplus cells are dropped.
  for (std::size_t c = 0; c < views.size() && c < cells.size(); ++c) {
    views[c] = std::string_view(cells[c].Data(), cells[c].Length());
  }
  AddRow(views, RowMarks{}, std::nullopt, std::nullopt);
}

RowWriter::ShownCell RowWriter::Shown(std::string_view cell, const CellMark& mark) const {
  ShownCell shown;
  if (!style_.terminal) {
    shown.text.assign(cell);
    shown.mark_begin = mark.begin;
    shown.mark_end = mark.end;
    return shown;
  }
  // Each part escaped on its own, so that the mark keeps its place.
  shown.text = EscapedDirectoryControls(cell.substr(0, mark.begin));
  // Escaping can lengthen the text, so the mark is measured again in the escaped string: if the
  // part before a mark at 2 to 4 grows by three bytes, the mark moves to 5 to 7. An empty mark at
  // 0 leaves the whole cell to the last part.
  shown.mark_begin = shown.text.size();
  shown.text += EscapedDirectoryControls(cell.substr(mark.begin, mark.end - mark.begin));
  shown.mark_end = shown.text.size();
  shown.text += EscapedDirectoryControls(cell.substr(mark.end));
  return shown;
}

void RowWriter::AddRow(std::span<const std::string_view, TRowStore::kColumns> cells,
                       const RowMarks& marks, std::optional<std::uint32_t> record,
                       std::optional<bool> deleted) {
  line_.clear();
  switch (style_.output.layout) {
    case RowLayout::kJson:
      AppendJsonRow(cells, record, deleted, style_.output, line_);
      Write(line_);
      return;
    case RowLayout::kTsv:
      // TSV's own escapes first, as into a pipe; then what a terminal must
      // not be given.
      for (std::size_t c = 0; c < cells.size(); ++c) {
        // Added outside the escaping, so the separating tab itself reaches the terminal unescaped.
        if (c > 0) line_ += kTabRowForm.separator;
        const std::string cell = TsvCell(cells[c]);
        line_ += style_.terminal ? EscapedDirectoryControls(cell) : cell;
      }
      line_ += RowEnd(style_.output);
      Write(line_);
      return;
    case RowLayout::kSaved: break;
  }
  ShownRow row;
  for (std::size_t c = 0; c < cells.size(); ++c) row[c] = Shown(cells[c], marks[c]);
  // Only aligned saved rows wait, and only until the widths are fixed.
  if (!style_.aligned || widths_fixed_) {
    WriteSaved(row);
    return;
  }
  held_.push_back(std::move(row));
  if (held_.size() >= kHeldRows) WriteHeld();
}

void RowWriter::WriteSaved(const ShownRow& row) {
  // WriteHeld calls this once per held row, so the line has to be emptied here as well as in
  // AddRow.
  line_.clear();
  // Aligned, a line ends with its last cell that holds anything.
  std::size_t last = row.size();
  if (style_.aligned) {
    // With only the first and fourth cells filled, last becomes 4 and the empty cells between are
    // still padded; a wholly empty row gives just its line end.
    last = 0;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (!row[c].text.empty()) last = c + 1;
    }
  }
  for (std::size_t c = 0; c < last; ++c) {
    const ShownCell& cell = row[c];
    if (cell.mark_begin < cell.mark_end) {
      line_.append(cell.text, 0, cell.mark_begin);
      // Colour goes into the line and not into cell.text, so it never counts towards the padding.
      line_ += kMarkStart;
      line_.append(cell.text, cell.mark_begin, cell.mark_end - cell.mark_begin);
      line_ += kMarkEnd;
      line_.append(cell.text, cell.mark_end);
    } else {
      line_ += cell.text;
    }
    if (!style_.aligned) {
      line_ += kSavedRowForm.separator;
    } else if (c + 1 < last) {
      // Rows written after the widths were fixed can be wider than their column, where the
      // unsigned difference would wrap. For a width of 6, a cell of 4 gets two spaces and a cell
      // of 9 none.
      line_.append(widths_[c] > cell.text.size() ? widths_[c] - cell.text.size() : 0, ' ');
      line_ += kSavedRowForm.separator;
    }
  }
  line_ += RowEnd(style_.output);
  Write(line_);
}

void RowWriter::WriteHeld() {
  // Each character of the directory's code page, and of an escape, takes
  // one column: the widths are the cells' bytes.
  for (const ShownRow& row : held_) {
    for (std::size_t c = 0; c < row.size(); ++c) widths_[c] = std::max(widths_[c], row[c].text.size());
  }
  widths_fixed_ = true;
  for (const ShownRow& row : held_) WriteSaved(row);
  held_.clear();
}

bool RowWriter::Finish() {
  // Fewer than kHeldRows aligned rows are written only here, so leaving out this call loses them.
  if (!widths_fixed_ && !held_.empty()) WriteHeld();
  return ok_;
}

void RowWriter::Write(const std::string& line) {
  if (!out_.Write(line.data(), static_cast<std::uint32_t>(line.size()))) ok_ = false;
}
