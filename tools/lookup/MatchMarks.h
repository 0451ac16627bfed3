// Where the query matched inside each cell of a row, for output that marks
// the matched part in colour: worked out again from the record image by the
// rules of the search (SearchRules.h), with its fold, for the fields that
// the query asks of. Made once per search from the query; the image's
// layout is the row form's (ImageRowLayout). Constant after construction:
// safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "directory/TRowStore.h"
#include "directory/TSubscriber.h"
#include "stream/SearchRules.h"
#include "tools/lookup/RowOutput.h"

// The matched bytes of a cell, from begin to end (end excluded); nothing
// when they are equal.
struct CellMark {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
};
using RowMarks = std::array<CellMark, TRowStore::kColumns>;

class MatchMarker {
 public:
  // The query as the search takes it (aligned), where each string lies
  // (one entry per field, by index), and the fold (null: none).
  MatchMarker(const TSubscriber& query, std::span<const TFieldMatch, TSubscriber::kFieldCount> rules,
              const std::uint8_t* fold);

  // The marks of the cells of a matching record's image, as ImageCell gives
  // the cells for layout: for each field with a query string, the bytes of
  // the cell that the string covers in the field.
  RowMarks MarksOf(const ImageRowLayout& layout, const char* image) const;

 private:
  // Where the string of field lies in the field's bytes, or none.
  std::uint32_t FoundAt(std::uint32_t field, const char* bytes, std::uint32_t width) const;

  std::array<std::string, TSubscriber::kFieldCount> texts_;
  std::array<TFieldMatch, TSubscriber::kFieldCount> rules_{};
  const std::uint8_t* fold_;
};
