// RowWriter: the lookup's rows as lines to a byte sink, each row in one
// write, in the run's row form. A row comes as the image of a record of the
// table searched (the search's hits), or as its cells. Without anything else
// asked, the saved layout and TSV of an image are laid out in place
// (WriteImageRow): a file or a pipe gets exactly the saved lines. On a
// terminal the control characters of each cell are shown escaped
// (ControlEscapes.h; after TSV's own escapes, as in a pipe), colour marks the
// part of each cell that the query matched (the saved layout only), and
// aligned columns are padded to their widest cell without spaces at the
// line's end: the rows are held for that until kHeldRows of them are there
// or the rows end, and the widths of those hold for any rows after them.
// JSON (RowLayout::kJson) writes the cells, the record number and the
// deletion flag. The bytes are the directory's Windows-1251, with colour's
// escape sequences in ASCII, for the converter behind. Borrows the sink and
// the marker. Not thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/TString.h"
#include "directory/TByteSink.h"
#include "directory/TRowStore.h"
#include "stream/TStreamDbf.h"
#include "tools/lookup/MatchMarks.h"
#include "tools/lookup/RowOutput.h"

struct RowStyle {
  RowOutput output;
  // The rows are shown on a terminal: the control characters of the cells
  // are escaped, so that a cell cannot act on it.
  bool terminal = false;
  // The saved layout's cells are padded to the widest of their column and
  // separated by two spaces, with none at the end of a line.
  bool aligned = false;
  // When set, the part of each cell that the query matched is marked in
  // colour (the saved layout only).
  const MatchMarker* marker = nullptr;
};

class RowWriter {
 public:
  // The rows held for the widths of aligned columns at most.
  static constexpr std::size_t kHeldRows = 10000;
  // What starts and ends the colour of a matched part: bold red, as grep's.
  static constexpr std::string_view kMarkStart = "\x1B[1;31m";
  static constexpr std::string_view kMarkEnd = "\x1B[m";

  RowWriter(TByteSink& out, const RowStyle& style);

  // Writes, or holds, the row of the image of record (its deletion flag
  // first) of table.
  void AddImage(const TStreamDbf& table, std::uint32_t record, const char* image);
  // Writes, or holds, the row of cells (in column order), of which no record
  // is known.
  void AddCells(std::span<const TString> cells);
  // Works out the cells' places again at the next image, also of a table
  // opened afresh in the same object.
  void ForgetTable() { layout_table_ = nullptr; }
  // Writes the rows still held; true when the sink took every byte so far.
  bool Finish();
  // false once the sink failed to take a write.
  bool Ok() const { return ok_; }

 private:
  // A cell as the line shows it, and where its matched part lies there.
  struct ShownCell {
    std::string text;
    std::size_t mark_begin = 0;
    std::size_t mark_end = 0;
  };
  using ShownRow = std::array<ShownCell, TRowStore::kColumns>;

  // The cells' places in the images of table, worked out at its first image.
  void UseTable(const TStreamDbf& table);
  // The line of one row of cells, by the style.
  void AddRow(std::span<const std::string_view, TRowStore::kColumns> cells, const RowMarks& marks,
              std::optional<std::uint32_t> record, std::optional<bool> deleted);
  ShownCell Shown(std::string_view cell, const CellMark& mark) const;
  // Writes row as a saved line, aligned when the widths are fixed.
  void WriteSaved(const ShownRow& row);
  // Fixes the widths of the held rows and writes them.
  void WriteHeld();
  void Write(const std::string& line);

  TByteSink& out_;
  RowStyle style_;
  // Nothing but the row form is asked: an image is laid out in place.
  bool plain_;
  const TStreamDbf* layout_table_ = nullptr;
  ImageRowLayout layout_;
  std::unique_ptr<char[]> image_line_;  // room for layout_.most
  std::string line_;                    // the line being made, kept for the next
  std::vector<ShownRow> held_;          // rows waiting for the widths
  bool widths_fixed_ = false;
  std::array<std::size_t, TRowStore::kColumns> widths_{};
  bool ok_ = true;
};
