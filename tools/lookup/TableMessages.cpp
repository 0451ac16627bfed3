// Each kind of refusal in its own words, with its numbers put where the
// language wants them.
#include "tools/lookup/TableMessages.h"

#include <cstdint>

#include "core/PrintableText.h"
#include "directory/DirectoryFields.h"
#include "stream/FileSystem.h"
#include "tools/terminal/FileErrorText.h"
#include "tools/terminal/Translation.h"

namespace {

// Substituted is given texts, so every count and offset passes through here; the 64-bit parameter
// takes the narrower numbers too.
std::string Number(std::uint64_t value) { return std::to_string(value); }

// The field of a refusal: its number, and its name in brackets where the
// descriptor was read ("3 (STREET)").
std::string FieldText(std::uint32_t field, const TString& name) {
  std::string text = Number(field);
  // The name is the file's own bytes, so it is escaped before it is shown. An empty name adds no
  // brackets: the number stands alone.
  if (name.Length() != 0) text += std::string(" (") + PrintableText(name).Data() + ")";
  return text;
}

// The refusal carries the kind as a plain number in Value; it is cast back here, and a kind
// without words of its own gets the general sentence.
std::string NotRegularFileText(std::uint64_t kind) {
  switch (static_cast<TFileSystem::FileKind>(kind)) {
    case TFileSystem::kFolderFile: return Translated("is not a regular file: it is a folder");
    case TFileSystem::kPipe: return Translated("is not a regular file: it is a pipe (FIFO)");
    case TFileSystem::kDevice: return Translated("is not a regular file: it is a device");
    default: return Translated("is not a regular file");
  }
}

// The reasons of a damaged file: its header, its descriptors, its record.
std::string DamageText(const TDbfRefusal& r) {
  const std::string field = FieldText(r.Field, r.FieldName);
  // Value, Limit and Offset change their meaning with the cause, so each case picks its own. The
  // list follows the order of the %s marks in the English text; change the two together.
  switch (r.Cause) {
    case TDbfRefusal::kShortHeader:
      return Substituted(
          Translated("is damaged: it ends after %s bytes, before the %s bytes of a dBase III header"),
          {Number(r.Value), Number(r.Limit)});
    // Value is the header length that the file gives, Offset the place where it stands, and Limit
    // the least it may be.
    case TDbfRefusal::kHeaderLengthTooSmall:
      return Substituted(Translated("is damaged: its header length, %s at byte offset %s, is below the "
                                    "%s bytes of the header itself"),
                         {Number(r.Value), Number(r.Offset), Number(r.Limit)});
    // Here Limit is the header length and Value the end of the file, so the offset belongs to
    // Limit.
    case TDbfRefusal::kShorterThanHeader:
      return Substituted(
          Translated("is damaged: it ends at byte %s, before its header length, %s at byte offset %s"),
          {Number(r.Value), Number(r.Limit), Number(r.Offset)});
    case TDbfRefusal::kDescriptorCut:
      return Substituted(Translated("is damaged: the descriptor of field %s at byte offset %s is cut: %s "
                                    "of its %s bytes arrived"),
                         {field, Number(r.Offset), Number(r.Value), Number(r.Limit)});
    // Limit, the right start, comes before Value, the one found: Limit 39, Value 5 and Offset 108
    // give "must start at byte 39 of the record (was 5, the displacement at byte offset 108)".
    case TDbfRefusal::kDisplacement:
      return Substituted(
          Translated("is damaged: field %s must start at byte %s of the record (was %s, the "
                     "displacement at byte offset %s)"),
          {field, Number(r.Limit), Number(r.Value), Number(r.Offset)});
    case TDbfRefusal::kFieldOutsideRecord:
      // Fields are numbered from 1, so 0 means that no field is at fault: the record length is too
      // small even for the deletion flag.
      if (r.Field == 0) {
        return Substituted(Translated("is damaged: its record length, %s at byte offset %s, leaves no "
                                      "room for the deletion flag"),
                           {Number(r.Limit), Number(r.Offset)});
      }
      // Value is the record length that the field needs, Limit the one that the header gives.
      return Substituted(Translated("is damaged: field %s needs a record of %s bytes, longer than the "
                                    "record length, %s at byte offset %s"),
                         {field, Number(r.Value), Number(r.Limit), Number(r.Offset)});
    // Value is where the file ends, Limit where the counted records would end.
    case TDbfRefusal::kCutForUpdate:
      return Substituted(Translated("is cut: it ends at byte %s, before the end of the records that its "
                                    "header counts, at byte %s; a cut table is not opened for update"),
                         {Number(r.Value), Number(r.Limit)});
    // A cause that neither this switch nor the one in ReaderText names gives an empty text.
    default: return {};
  }
}

// Words the causes that lie in opening and reading the file, most with the system's own error
// text, and leaves the rest to DamageText.
std::string ReaderText(const TDbfRefusal& r) {
  switch (r.Cause) {
    case TDbfRefusal::kNone: return {};
    case TDbfRefusal::kCannotOpen:
      return Substituted(Translated("cannot be opened: %s"), {FileErrorText(r.SystemError)});
    case TDbfRefusal::kNotRegularFile: return NotRegularFileText(r.Value);
    case TDbfRefusal::kNotSeekable:
      return Substituted(Translated("is not a table: it cannot be read by position, as a table is (%s)"),
                         {FileErrorText(r.SystemError)});
    case TDbfRefusal::kUnreadable:
      return Substituted(Translated("cannot be read at byte offset %s: %s"),
                         {Number(r.Offset), FileErrorText(r.SystemError)});
    default: return DamageText(r);
  }
}

std::string MisfitText(const TDirectoryMisfit& misfit) {
  // The count is a word with its own entry in the catalogue, translated before it goes into the
  // sentence.
  const std::string count = Translated(FieldCountWords().Data());
  const std::string names = FieldNames(&DirectoryField::option, ", ").Data();
  // Every other kind is worded below as a field of the wrong type, so a new kind needs a branch of
  // its own.
  if (misfit.kind == TDirectoryMisfit::kTooManyFields) {
    return Substituted(
        Translated("does not fit the directory's %s character fields (%s): it has %s fields"),
        {count, names, Number(misfit.fields)});
  }
  // The type is a single byte with no NUL behind it, so it is passed with its length of 1.
  return Substituted(
      Translated("does not fit the directory's %s character fields (%s): field %s is of "
                 "type '%s', not a character field"),
      {count, names, FieldText(misfit.field, misfit.field_name), PrintableText(&misfit.type, 1).Data()});
}

}  // namespace

// A misfit, when there is one, decides the text, and the reader's refusal is then not looked at.
std::string RefusalText(const TDirectoryRefusal& refusal) {
  return refusal.misfit ? MisfitText(*refusal.misfit) : ReaderText(refusal.reader);
}

// Nothing here compares the two counts; that the table is cut is for the caller to know.
std::string CutTableText(const TTableCut& cut) {
  return Substituted(Translated("holds only %s of the %s records that its header counts; the rest are "
                                "missing, and no search finds them"),
                     {Number(cut.held), Number(cut.counted)});
}
