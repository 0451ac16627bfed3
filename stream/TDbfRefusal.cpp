// The words for a refused table. Numbers are decimal, byte offsets count from
// the start of the file, and a field's name is shown escaped, since a damaged
// file may hold any bytes there.
#include "stream/TDbfRefusal.h"

#include "core/NumberText.h"
#include "core/PrintableText.h"
#include "stream/FileSystem.h"
#include "stream/TStreamFile.h"

namespace {

// The offsets, lengths and field numbers in the messages all pass through here; the 32-bit Field
// widens to 64 bits on the way in.
TString Number(std::uint64_t value) { return DecString(value); }

// " at byte offset N"
TString AtOffset(std::uint64_t offset) { return " at byte offset " + Number(offset); }

// "field 3 (STREET)"
TString FieldText(const TDbfRefusal& refusal) {
  TString text = "field " + Number(refusal.Field);
  // An empty name drops the parentheses, so the text is then just "field 3".
  if (refusal.FieldName.Length() != 0) text = text + " (" + PrintableText(refusal.FieldName) + ")";
  return text;
}

}  // namespace

// Cause decides what Value, Limit and Offset mean, so each case pairs them with its own words. A
// new Kind needs a case here: without one it falls through to the empty text at the end, which
// reads like an accepted table.
TString TDbfRefusal::Text() const {
  const TString systemText = TStreamFile::ErrorText(SystemError);
  switch (Cause) {
    case kNone: return TString();
    case kCannotOpen: return "cannot be opened: " + systemText;
    case kNotRegularFile:
      // Value carries a FileKind as a plain number here, not a size or a position.
      switch (static_cast<TFileSystem::FileKind>(Value)) {
        case TFileSystem::kFolderFile: return "is not a regular file: it is a folder";
        case TFileSystem::kPipe: return "is not a regular file: it is a pipe (FIFO)";
        case TFileSystem::kDevice: return "is not a regular file: it is a device";
        default: return "is not a regular file";
      }
    case kNotSeekable:
      return "is not a table: it cannot be read by position, as a table is (" + systemText + ")";
    case kUnreadable: return "cannot be read" + AtOffset(Offset) + ": " + systemText;
    case kShortHeader:
      return "is damaged: it ends after " + Number(Value) + " bytes, before the " + Number(Limit) +
             " bytes of a dBase III header";
    case kHeaderLengthTooSmall:
      return "is damaged: its header length, " + Number(Value) + AtOffset(Offset) + ", is below the " +
             Number(Limit) + " bytes of the header itself";
    // Offset belongs to Limit, not to the file's end: Value 50, Limit 97 and Offset 8 give "it
    // ends at byte 50, before its header length, 97 at byte offset 8".
    case kShorterThanHeader:
      return "is damaged: it ends at byte " + Number(Value) + ", before its header length, " +
             Number(Limit) + AtOffset(Offset);
    case kDescriptorCut:
      return "is damaged: the descriptor of " + FieldText(*this) + AtOffset(Offset) +
             " is cut: " + Number(Value) + " of its " + Number(Limit) + " bytes arrived";
    // Limit, the expected start, is printed before Value, the one found; swapping them would
    // reverse the message's meaning.
    case kDisplacement:
      return "is damaged: " + FieldText(*this) + " must start at byte " + Number(Limit) +
             " of the record (was " + Number(Value) + ", the displacement" + AtOffset(Offset) + ")";
    case kFieldOutsideRecord:
      // Field 0 must be caught first, or the text below would speak of a "field 0".
      if (Field == 0) {
        return "is damaged: its record length, " + Number(Limit) + AtOffset(Offset) +
               ", leaves no room for the deletion flag";
      }
      return "is damaged: " + FieldText(*this) + " needs a record of " + Number(Value) +
             " bytes, longer than the record length, " + Number(Limit) + AtOffset(Offset);
    case kCutForUpdate:
      return "is cut: it ends at byte " + Number(Value) + ", before the end of the records that " +
             "its header counts, at byte " + Number(Limit) + "; a cut table is not opened for update";
  }
  return TString();
}
