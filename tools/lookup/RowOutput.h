// The forms in which the command-line lookup writes its rows: the saved
// layout of the window's "Сохранить" (SaveRows), or tab-separated values for
// scripts, and the end of each row: the layout's own line end or a NUL. The
// bytes are the directory's Windows-1251; a sink behind converts them where
// another encoding is asked for. Plain data and functions; the rows and the
// sink are borrowed for the call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "directory/TByteSink.h"
#include "directory/TRowStore.h"

enum class RowLayout {
  // Each cell followed by two spaces, the line ended by CR LF: the bytes of
  // the saved file.
  kSaved,
  // A header line of the column names (the field table's options: phone,
  // name, ...), then one line per row: the cells, each as TsvCell gives it,
  // separated by a tab, the line ended by LF.
  kTsv,
  // JSON Lines: one object a line, {"record":N,"deleted":false,"phone":...},
  // the cells as strings under the TSV header's names, the line ended by LF
  // (AppendJsonRow). Its bytes are meant for the UTF-8 converter.
  kJson,
};

struct RowOutput {
  RowLayout layout = RowLayout::kSaved;
  // Each row, and the TSV header, ends with a NUL instead of the layout's
  // line end, for readers that split at NUL (xargs -0). The cells are the
  // same either way.
  bool nul_ends = false;
  // The saved layout's lines end with LF alone, as text for a terminal or a
  // text tool does, instead of the saved file's CR LF. TSV ends with LF
  // either way.
  bool lf_ends = false;
};

// The bytes that end a row (and the TSV header) in output: CR LF (the saved
// layout without lf_ends), LF or NUL.
std::string_view RowEnd(const RowOutput& output);

// The column names of the TSV header, separated by tabs, without the end.
std::string TsvHeader();

// The TSV form of a cell: its bytes as they are, but for the four that the
// format reserves: a tab, LF, CR and backslash, written as the two characters
// \t, \n, \r and \\ (the escapes of the "linear TSV" convention that jq's @tsv
// and database exports share). A cell never holds NUL. Reading a cell back
// turns each pair into its byte again, so every cell survives the trip.
std::string TsvCell(std::string_view cell);

// Appends the bytes of one row of cells (in column order) in output's form,
// its end included, to line: what WriteRows writes for that row.
void AppendRowBytes(std::span<const TString> cells, const RowOutput& output, std::string& line);

// Where the cells of a row lie in the record images of one table, in one
// output form: worked out once from the table's fields, so that a row is
// then made from an image with no look at the fields.
struct ImageRowLayout {
  struct Cell {
    std::uint32_t offset = 0;  // of the field in the image
    std::uint32_t inside = 0;  // the field's bytes inside the record; 0 for a column the table lacks
    bool trimmed = false;      // a character field: without the spaces around it
  };
  std::array<Cell, TRowStore::kColumns> cells{};
  bool tsv = false;
  std::string_view row_end;
  std::size_t most = 0;  // the longest row that WriteImageRow writes
};
ImageRowLayout ImageRowLayoutOf(const TStreamDbf& table, const RowOutput& output);
// The cell of a record image (its deletion flag first) that ReadRecord would
// read: the field's bytes up to a NUL, a character field's without the
// spaces around it. A view into the image.
std::string_view ImageCell(const ImageRowLayout::Cell& cell, const char* image);

// Appends a row's JSON line (kJson) and its end to line: the record number,
// counted from 1 as dBase counts records, whether the record is marked
// deleted (null for both when the row is not known by its record), and the
// cells as JSON strings: their Windows-1251 bytes as they are, but for '"'
// and '\\', and every control character (C0, DEL and 0x98, which stands
// for U+0098), which JSON's escapes write in ASCII, so that no control byte
// reaches the output, on a terminal or elsewhere. The rest becomes UTF-8 in
// the converter behind.
void AppendJsonRow(std::span<const std::string_view> cells, std::optional<std::uint32_t> record,
                   std::optional<bool> deleted, const RowOutput& output, std::string& line);
// Writes at out, which has room for layout.most bytes, the bytes of the row
// of a record image of the layout's table (its deletion flag first), its end
// included: what AppendRowBytes appends for the row that ReadRecord reads of
// the image (the first TRowStore::kColumns fields, each up to a NUL, a
// character field without the spaces around it, and empty cells for the
// columns the table lacks), made from the image in place. Returns the end of
// what it wrote.
char* WriteImageRow(const ImageRowLayout& layout, const char* image, char* out);

// Writes what comes before the rows: the TSV header with its end; nothing
// for the saved layout. True when the sink took every byte.
bool WriteRowsStart(const RowOutput& output, TByteSink& out);

// Writes every row of rows in output's form. Goes on after a failed write and
// returns false when any write failed.
bool WriteRows(const TRowStore& rows, const RowOutput& output, TByteSink& out);
