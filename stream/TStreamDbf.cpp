// Opening and closing of a dBase III table. Open checks everything that the
// later reads rely on, so that they need no checks of their own: the header
// and the descriptors are whole, the fields lie back to back from byte 1 and
// all of them inside RecordLength.
#include "stream/TStreamDbf.h"

#include <optional>
#include <utility>
#include <vector>

#include "core/Bytes.h"
#include "stream/DbfFormat.h"
#include "stream/FileSystem.h"

namespace {

// The name of a descriptor: twelve spaces with the eleven name bytes over the
// first ones, trimmed, so that the name ends at its first NUL and the twelfth
// space is trimmed away.
TString DescriptorName(const std::uint8_t* descriptor) {
  TString name;
  name.SetLength(dbf::kNameBytes + 1, ' ');
  CopyBytes(name.Data(), descriptor + dbf::kNameOffset, dbf::kNameBytes);
  name.Trim();
  return name;
}

}  // namespace

TStreamDbf::~TStreamDbf() {
  if (IsOpen()) Close();
}

bool TStreamDbf::Open(const TString& name, bool writable, Hold hold) {
  if (IsOpen()) Close();
  // Each open describes its own table; fields or records of an earlier table
  // would otherwise be taken for this one's.
  Fields.Clear();
  ReleaseBlock();
  Refusal = TDbfRefusal();
  Writable = writable;
  // Kept for Follow, which opens the table afresh as it was opened.
  name_ = name;
  hold_ = hold;
  if (std::optional<TDbfRefusal> refusal = OpenTableFile(name, hold)) return Refuse(std::move(*refusal));
  return ReadTable();
}

bool TStreamDbf::ReadTable() {
  descriptors_.clear();
  if (std::optional<TDbfRefusal> refusal = ReadHeader()) return Refuse(std::move(*refusal));
  if (std::optional<TDbfRefusal> refusal = ReadDescriptors()) return Refuse(std::move(*refusal));
  if (std::optional<TDbfRefusal> refusal = CheckLayout()) return Refuse(std::move(*refusal));
  Go(0);
  return false;
}

std::optional<TDbfRefusal> TStreamDbf::OpenTableFile(const TString& name, Hold hold) {
  const std::uint32_t opened = Writable          ? OpenUpdate(name)
                               : hold == kShared ? OpenShared(name)
                                                 : OpenRead(name);
  if (opened != 0) {
    // A folder is no file to be opened, and so no table: said as such rather
    // than as a failure of the system.
    if (CurrentFileSystem().KindOf(LastError()) == TFileSystem::kFolder) {
      return TDbfRefusal{.Cause = TDbfRefusal::kNotRegularFile,
                         .Value = TFileSystem::kFolderFile,
                         .SystemError = LastError()};
    }
    return TDbfRefusal{.Cause = TDbfRefusal::kCannotOpen, .SystemError = LastError()};
  }

  // A table is a regular file: a pipe or a device in its place is refused
  // before a read could wait on it or take its bytes for a header.
  std::uint32_t kindError = 0;
  if (const TFileSystem::FileKind kind = CurrentFileSystem().KindOfFile(Handle, kindError);
      kind != TFileSystem::kRegularFile) {
    return TDbfRefusal{.Cause = TDbfRefusal::kNotRegularFile, .Value = kind, .SystemError = kindError};
  }

  // A table is read by position, so a file that cannot seek is refused too.
  if (SeekBy(0) == kInvalidPosition) {
    return TDbfRefusal{.Cause = TDbfRefusal::kNotSeekable, .SystemError = LastError()};
  }
  return std::nullopt;
}

std::optional<TDbfRefusal> TStreamDbf::ReadHeader() {
  std::uint8_t header[dbf::kHeaderBytes] = {};
  if (const std::uint32_t arrived = ReadUpTo(header, dbf::kHeaderBytes); arrived != dbf::kHeaderBytes) {
    if (LastError() != 0) return UnreadableAt(arrived);
    return TDbfRefusal{.Cause = TDbfRefusal::kShortHeader, .Value = arrived, .Limit = dbf::kHeaderBytes};
  }
  RecordCount = dbf::Le32(header + dbf::kRecordCountOffset);
  HeaderLength = static_cast<std::uint16_t>(dbf::Le16(header + dbf::kHeaderLengthOffset));
  RecordLength = static_cast<std::uint16_t>(dbf::Le16(header + dbf::kRecordLengthOffset));
  // The records begin after the header, never inside its own 32 bytes (a
  // table opened for update would otherwise cut its header on closing).
  if (HeaderLength < dbf::kHeaderBytes) {
    return TDbfRefusal{.Cause = TDbfRefusal::kHeaderLengthTooSmall,
                       .Offset = dbf::kHeaderLengthOffset,
                       .Value = HeaderLength,
                       .Limit = dbf::kHeaderBytes};
  }
  // The descriptors are read from the first HeaderLength bytes and the
  // records begin after them, so a file shorter than that is cut.
  if (const std::uint64_t size = GetSize(); size < HeaderLength) {
    return TDbfRefusal{.Cause = TDbfRefusal::kShorterThanHeader,
                       .Offset = dbf::kHeaderLengthOffset,
                       .Value = size,
                       .Limit = HeaderLength};
  }
  return std::nullopt;
}

std::optional<TDbfRefusal> TStreamDbf::ReadDescriptors() {
  // The position is counted here rather than asked of the system: every
  // read before it was whole, or the table was refused.
  std::uint32_t runningOffset = dbf::kFlagBytes;
  for (std::uint64_t position = dbf::kHeaderBytes; position + dbf::kDescriptorBytes <= HeaderLength;
       position += dbf::kDescriptorBytes) {
    const std::uint32_t number = Fields.Count + 1;
    std::uint8_t descriptor[dbf::kDescriptorBytes] = {};
    if (const std::uint32_t arrived = ReadUpTo(descriptor, dbf::kDescriptorBytes);
        arrived != dbf::kDescriptorBytes) {
      // The size was checked, so only a file that shrank meanwhile, a read
      // that the system cut short or one that it failed gets here.
      if (LastError() != 0) return UnreadableAt(position + arrived);
      return TDbfRefusal{.Cause = TDbfRefusal::kDescriptorCut,
                         .Field = number,
                         .Offset = position,
                         .Value = arrived,
                         .Limit = dbf::kDescriptorBytes};
    }
    // The terminator is not required, but what follows it is padding, not
    // further fields.
    if (descriptor[0] == dbf::kDescriptorTerminator) break;

    std::uint32_t displacement = dbf::Le32(descriptor + dbf::kDisplacementOffset);
    if (displacement == 0) {
      displacement = runningOffset;
    } else if (displacement != runningOffset) {
      return TDbfRefusal{.Cause = TDbfRefusal::kDisplacement,
                         .Field = number,
                         .FieldName = DescriptorName(descriptor),
                         .Offset = position + dbf::kDisplacementOffset,
                         .Value = displacement,
                         .Limit = runningOffset};
    }
    const std::uint32_t width = descriptor[dbf::kWidthOffset];
    runningOffset += width;

    descriptors_.insert(descriptors_.end(), descriptor, descriptor + dbf::kDescriptorBytes);
    TDbfField* field = Fields.AddNew();
    field->Offset = displacement;
    field->Width = width;
    field->Type = descriptor[dbf::kTypeOffset];
    field->Name = DescriptorName(descriptor);
  }
  return std::nullopt;
}

std::optional<TDbfRefusal> TStreamDbf::CheckLayout() {
  // The fields lie back to back after the deletion flag (ReadDescriptors
  // accepted no other displacement), so the record they need ends where the
  // last of them does.
  std::uint32_t recordEnd = dbf::kFlagBytes;
  for (std::uint32_t i = 0; i < Fields.Count; ++i) recordEnd += Fields.Get(i)->Width;

  // The deletion flag and every field must fit in a record: the search and
  // ReadRecord work inside record images of RecordLength bytes. This also
  // refuses a RecordLength of 0.
  if (recordEnd > RecordLength) {
    TDbfRefusal refusal{.Cause = TDbfRefusal::kFieldOutsideRecord,
                        .Offset = dbf::kRecordLengthOffset,
                        .Value = dbf::kFlagBytes,
                        .Limit = RecordLength};
    for (std::uint32_t i = 0; i < Fields.Count; ++i) {
      const TDbfField* field = Fields.Get(i);
      if (field->Offset + field->Width > RecordLength) {
        refusal.Field = i + 1;
        refusal.FieldName = field->Name;
        refusal.Value = field->Offset + field->Width;
        break;
      }
    }
    return refusal;
  }

  // Closing a table opened for update sets the file's length from the
  // header's count, so a file that holds fewer records than that (a cut
  // file, or a count of 4,294,967,295) would be stretched with zero bytes
  // that then read as records. Such a table is read, never updated.
  const std::uint64_t recordsEnd =
      static_cast<std::uint64_t>(HeaderLength) + static_cast<std::uint64_t>(RecordCount) * RecordLength;
  if (Writable) {
    if (const std::uint64_t size = GetSize(); size < recordsEnd) {
      return TDbfRefusal{.Cause = TDbfRefusal::kCutForUpdate, .Value = size, .Limit = recordsEnd};
    }
  }
  return std::nullopt;
}

bool TStreamDbf::HoldsLayoutRead(std::uint32_t& count) {
  // Read as ReadHeader and ReadDescriptors read, from the file's start: the
  // header's numbers, then the descriptors up to the terminator or the
  // header's end.
  std::uint8_t header[dbf::kHeaderBytes] = {};
  if (SeekTo(0) != 0 || ReadUpTo(header, dbf::kHeaderBytes) != dbf::kHeaderBytes) return false;
  count = dbf::Le32(header + dbf::kRecordCountOffset);
  if (dbf::Le16(header + dbf::kHeaderLengthOffset) != HeaderLength ||
      dbf::Le16(header + dbf::kRecordLengthOffset) != RecordLength) {
    return false;
  }
  std::vector<std::uint8_t> descriptors;
  for (std::uint64_t position = dbf::kHeaderBytes; position + dbf::kDescriptorBytes <= HeaderLength;
       position += dbf::kDescriptorBytes) {
    std::uint8_t descriptor[dbf::kDescriptorBytes] = {};
    if (ReadUpTo(descriptor, dbf::kDescriptorBytes) != dbf::kDescriptorBytes) return false;
    if (descriptor[0] == dbf::kDescriptorTerminator) break;
    descriptors.insert(descriptors.end(), descriptor, descriptor + dbf::kDescriptorBytes);
  }
  return descriptors == descriptors_;
}

bool TStreamDbf::Refuse(TDbfRefusal refusal) {
  Refusal = std::move(refusal);
  // Nothing is written back: the file is not a table that this class may
  // rewrite.
  TStreamFile::Close();
  return true;
}

TDbfRefusal TStreamDbf::UnreadableAt(std::uint64_t offset) const {
  return TDbfRefusal{.Cause = TDbfRefusal::kUnreadable, .Offset = offset, .SystemError = LastError()};
}

void TStreamDbf::Close() {
  ReleaseBlock();
  if (!IsOpen()) return;
  // Open took the table for update only when the file held every record
  // that its header counts. A file cut since (by a program that ignores the
  // lock) is no longer that table: writing the header back and setting the
  // length would stretch it with bytes that read as records, so nothing is
  // written. A size that cannot be had counts as cut. Close runs from the
  // destructor too, where no derived stream is left: the calls name the
  // file stream's own operations.
  const std::uint64_t recordsEnd =
      static_cast<std::uint64_t>(HeaderLength) + static_cast<std::uint64_t>(RecordCount) * RecordLength;
  if (Writable && TStreamFile::GetSize() >= recordsEnd) {
    int year = 0;
    int month = 0;
    int day = 0;
    CurrentFileSystem().LocalDate(year, month, day);

    std::uint8_t header[dbf::kHeaderBytes] = {};
    header[dbf::kVersionOffset] = dbf::kVersion;
    header[dbf::kDateOffset] = static_cast<std::uint8_t>(year - 1900);
    header[dbf::kDateOffset + 1] = static_cast<std::uint8_t>(month);
    header[dbf::kDateOffset + 2] = static_cast<std::uint8_t>(day);
    dbf::PutLe32(header + dbf::kRecordCountOffset, RecordCount);
    dbf::PutLe16(header + dbf::kHeaderLengthOffset, HeaderLength);
    dbf::PutLe16(header + dbf::kRecordLengthOffset, RecordLength);
    SeekTo(0);
    TStreamFile::Write(header, dbf::kHeaderBytes);
    // One whole record length beyond the last record, computed in 64 bits.
    TStreamFile::SetSize(static_cast<std::uint64_t>(HeaderLength) +
                         (static_cast<std::uint64_t>(RecordCount) + 1) * RecordLength);
  }
  TStreamFile::Close();
}

std::uint32_t TStreamDbf::RecordsHeld() {
  if (!IsOpen() || RecordLength == 0) return 0;
  const std::uint64_t size = GetSize();
  if (size <= HeaderLength) return 0;
  const std::uint64_t whole = (size - HeaderLength) / RecordLength;
  return whole < RecordCount ? static_cast<std::uint32_t>(whole) : RecordCount;
}
