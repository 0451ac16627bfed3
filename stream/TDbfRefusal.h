// Why TStreamDbf::Open refused a table: the kind of fault, and where it
// matters the field, the byte offset in the file, the value found there and
// the bound that it broke, with the words for a person. A plain value; the
// field name is the file's own bytes, and Text shows it escaped.
#pragma once

#include <cstdint>

#include "core/TString.h"

struct TDbfRefusal {
  enum Kind {
    kNone,                  // the last Open accepted its table (or none was made)
    kCannotOpen,            // the file could not be opened: SystemError
    kNotRegularFile,        // a pipe, a device or a folder: Value, its TFileSystem::FileKind
    kNotSeekable,           // a file that cannot be read by position: SystemError
    kUnreadable,            // the system failed a read at Offset: SystemError
    kShortHeader,           // the file ends after Value bytes, before the Limit (32) of a header
    kHeaderLengthTooSmall,  // the header length Value (at Offset) is below its own Limit (32)
    kShorterThanHeader,     // the file ends at Value, before the header length Limit (at Offset)
    kDescriptorCut,         // Value of the Limit (32) bytes of Field's descriptor (at Offset) came
    kDisplacement,          // Field's displacement Value (at Offset) is not the running offset Limit
    kFieldOutsideRecord,    // Field needs a record of Value bytes, longer than the record
                            // length Limit (at Offset); Field 0: not even the flag fits
    kCutForUpdate,          // opened for update, the file ends at Value, before the end Limit of
                            // the records that its header counts
  };

  Kind Cause = kNone;
  std::uint32_t Field = 0;        // the field, counted from 1; 0 where none is concerned
  TString FieldName{};            // its name as the descriptor gives it, where it was read
  std::uint64_t Offset = 0;       // the byte offset in the file where the fault lies
  std::uint64_t Value = 0;        // the value found
  std::uint64_t Limit = 0;        // the bound that it broke, or the value it should have had
  std::uint32_t SystemError = 0;  // the system's code, for the kinds that name one

  // The reason in words, to follow the table's name and a colon ("cannot be
  // opened: it is held by another program", "is damaged: field 3 (STREET)
  // must start at byte 39 of the record (was 5, the displacement at byte
  // offset 108)"); empty for kNone.
  TString Text() const;
};
