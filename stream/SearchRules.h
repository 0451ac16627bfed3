// The rules by which the record search (TStreamDbf::Findvstrings and
// Countvstrings, MatchRecord) takes a record beyond the window's own: where
// in its field each query string may lie, and which records their deletion
// flags let through. The window's search keeps the defaults: every query
// string at the start of its field, every record. Constants only.
#pragma once

#include <cstdint>

// Where a query string must lie in its field for the record to match.
enum class TFieldMatch : std::uint8_t {
  kStart,        // at the field's first byte (the window's rule)
  kInside,       // anywhere inside the field
  kAfterSpaces,  // at the start of the field's text, past the spaces in front of it (a right-aligned
                 // number)
};

// Which records the search takes by their deletion flag.
enum class TDeletedRecords : std::uint8_t {
  kList,  // every record, marked deleted or not (the window's rule)
  kSkip,  // the records that are not marked deleted
  kOnly,  // the records marked deleted alone
};
