// Opening and closing of a dBase III table. Open checks everything that the
// later reads rely on, so that they need no checks of their own: the header
// and the descriptors are whole, the fields lie back to back from byte 1 and
// all of them inside RecordLength.
#include "TStreamDbf.h"

#include "Bytes.h"
#include "FileSystem.h"

namespace {

constexpr std::uint32_t kHeaderBytes = 32;
constexpr std::uint32_t kDescriptorBytes = 32;
constexpr std::uint8_t kDescriptorTerminator = 0x0D;
constexpr std::uint8_t kVersion = 3;
constexpr std::uint32_t kNameBytes = 11;

std::uint32_t Le16(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8;
}

std::uint32_t Le32(const std::uint8_t* bytes) {
  return Le16(bytes) | Le16(bytes + 2) << 16;
}

void PutLe16(std::uint8_t* bytes, std::uint32_t value) {
  bytes[0] = static_cast<std::uint8_t>(value);
  bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLe32(std::uint8_t* bytes, std::uint32_t value) {
  PutLe16(bytes, value);
  PutLe16(bytes + 2, value >> 16);
}

}  // namespace

TStreamDbf::~TStreamDbf() {
  if (IsOpen()) Close();
}

bool TStreamDbf::Open(const TString& name, bool writable) {
  if (IsOpen()) Close();
  // Each open describes its own table; fields or records of an earlier table
  // would otherwise be taken for this one's.
  Fields.Clear();
  ReleaseBlock();
  Writable = writable;
  if ((writable ? OpenUpdate(name) : OpenRead(name)) != 0) return true;

  // Every failure from here on closes without writing anything back: the
  // file is not a table that this class may rewrite.
  const auto reject = [this] {
    TStreamFile::Close();
    return true;
  };

  // A table is read by position, so it must be a file that can seek; a pipe
  // in its place is refused before a read could wait on it.
  if (SeekBy(0) == kInvalidPosition) return reject();
  std::uint8_t header[kHeaderBytes] = {};
  if (Read(header, kHeaderBytes) != 0) return reject();
  RecordCount = Le32(header + 4);
  HeaderLength = static_cast<std::uint16_t>(Le16(header + 8));
  RecordLength = static_cast<std::uint16_t>(Le16(header + 10));
  // The records begin after the header, never inside its own 32 bytes (a
  // table opened for update would otherwise cut its header on closing).
  if (HeaderLength < kHeaderBytes) return reject();
  // The descriptors are read from the first HeaderLength bytes and the
  // records begin after them, so a file shorter than that is cut.
  if (GetSize() < HeaderLength) return reject();

  std::uint32_t runningOffset = 1;
  for (;;) {
    const std::uint64_t position = SeekBy(0);
    if (position + kDescriptorBytes > HeaderLength) break;
    std::uint8_t descriptor[kDescriptorBytes] = {};
    if (Read(descriptor, kDescriptorBytes) != 0) return reject();
    // The terminator is not required, but what follows it is padding, not
    // further fields.
    if (descriptor[0] == kDescriptorTerminator) break;

    std::uint32_t displacement = Le32(descriptor + 12);
    if (displacement == 0) {
      displacement = runningOffset;
    } else if (displacement != runningOffset) {
      return reject();
    }
    const std::uint32_t width = descriptor[16];
    runningOffset += width;

    TDbfField* field = Fields.AddNew();
    field->Offset = displacement;
    field->Width = width;
    field->Type = descriptor[11];
    // Twelve spaces with the eleven name bytes over the first ones: the name
    // ends at its first NUL, and the twelfth space is trimmed away.
    field->Name.SetLength(kNameBytes + 1, ' ');
    CopyBytes(field->Name.Data(), descriptor, kNameBytes);
    field->Name.Trim();
  }

  // The deletion flag and every field must fit in a record: the search and
  // ReadRecord work inside record images of RecordLength bytes. This also
  // refuses a RecordLength of 0.
  if (runningOffset > RecordLength) return reject();

  // Closing a table opened for update sets the file's length from the
  // header's count, so a file that holds fewer records than that (a cut
  // file, or a count of 4,294,967,295) would be stretched with zero bytes
  // that then read as records. Such a table is read, never updated.
  const std::uint64_t recordsEnd =
      static_cast<std::uint64_t>(HeaderLength) +
      static_cast<std::uint64_t>(RecordCount) * RecordLength;
  if (writable && GetSize() < recordsEnd) return reject();

  Go(0);
  return false;
}

void TStreamDbf::Close() {
  ReleaseBlock();
  if (!IsOpen()) return;
  if (Writable) {
    int year = 0;
    int month = 0;
    int day = 0;
    FileSystem::LocalDate(year, month, day);

    std::uint8_t header[kHeaderBytes] = {};
    header[0] = kVersion;
    header[1] = static_cast<std::uint8_t>(year - 1900);
    header[2] = static_cast<std::uint8_t>(month);
    header[3] = static_cast<std::uint8_t>(day);
    PutLe32(header + 4, RecordCount);
    PutLe16(header + 8, HeaderLength);
    PutLe16(header + 10, RecordLength);
    SeekTo(0);
    Write(header, kHeaderBytes);
    // One whole record length beyond the last record, computed in 64 bits.
    SetSize(static_cast<std::uint64_t>(HeaderLength) +
            (static_cast<std::uint64_t>(RecordCount) + 1) * RecordLength);
  }
  TStreamFile::Close();
}
