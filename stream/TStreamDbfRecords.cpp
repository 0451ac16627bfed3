// Positioning on records and reading them, through the block of records that
// the table keeps. The search fills the block and leaves it; a Go to one of
// its records and the ReadRecord after it are served from memory and leave
// the file where it stands, behind the block, so that the next call of the
// search goes on reading from there without a seek. The table then stands
// at a record while the file stands elsewhere: every stream operation takes
// that position up first, so a caller of the plain stream operations sees
// the table where Go put it.
#include <algorithm>
#include <cstring>
#include <new>

#include "core/Bytes.h"
#include "core/FatalError.h"
#include "stream/DbfFormat.h"
#include "stream/TStreamDbf.h"

std::uint64_t TStreamDbf::RecordPosition(std::uint32_t record) const {
  // 64 bits: a table may be larger than 4 GiB.
  return static_cast<std::uint64_t>(HeaderLength) + static_cast<std::uint64_t>(record) * RecordLength;
}

void TStreamDbf::EnsureBlock(const char* message) {
  if (block_ != nullptr) return;
  const std::uint32_t recordLength = RecordLength == 0 ? 1 : RecordLength;
  const std::uint32_t fit = kMaxBlockBytes / recordLength;
  records_per_read_ = fit == 0 ? 1 : (fit < kRecordsPerCall ? fit : kRecordsPerCall);
  if (read_limit_ != 0 && read_limit_ < records_per_read_) records_per_read_ = read_limit_;
  block_.reset(new (std::nothrow) char[static_cast<std::size_t>(records_per_read_) * recordLength]);
  if (block_ == nullptr) FatalError(message);
}

void TStreamDbf::LimitRecordsPerRead(std::uint32_t records) {
  Settle();
  StopScan();
  ForgetBlock();
  block_.reset();
  read_limit_ = records;
}

void TStreamDbf::BeginSearch() {
  // The table's position is taken up first: it may lie in the block.
  Settle();
  StopScan();
  ForgetBlock();
}

void TStreamDbf::ForgetBlock() {
  block_first_ = 0;
  block_records_ = 0;
  block_short_ = false;
}

void TStreamDbf::ReleaseBlock() {
  StopScan();
  pending_ = false;
  ForgetBlock();
  block_.reset();
  records_per_read_ = 0;
  probes_.reset();
  probe_room_ = 0;
  file_position_ = kUnknownPosition;
}

void TStreamDbf::SeekFile(std::uint64_t position) {
  // A read at an offset moves the file on some systems: the workers stop
  // before the file's own position is used.
  StopScan();
  const std::uint64_t reached = TStreamFile::Seek(static_cast<std::int64_t>(position), kFromBegin);
  file_position_ = reached == position ? position : kUnknownPosition;
}

std::uint32_t TStreamDbf::ReadFile(void* buffer, std::uint32_t count) {
  StopScan();
  const std::uint32_t arrived = TStreamFile::ReadUpTo(buffer, count);
  if (file_position_ != kUnknownPosition) file_position_ += arrived;
  return arrived;
}

void TStreamDbf::Settle() {
  if (!pending_) return;
  pending_ = false;
  const std::uint64_t position = RecordPosition(CurrentRecord);
  if (file_position_ != position) SeekFile(position);
}

void TStreamDbf::Go(std::uint32_t record) {
  CurrentRecord = record;
  if (InBlock(record)) {
    pending_ = true;
    return;
  }
  pending_ = false;
  SeekFile(RecordPosition(record));
}

void TStreamDbf::ReadRecord(std::span<TString> row) {
  const std::uint32_t recordLength = RecordLength;
  const char* image;
  if (InBlock(CurrentRecord) && (pending_ || file_position_ == RecordPosition(CurrentRecord))) {
    image = block_.get() + static_cast<std::size_t>(CurrentRecord - block_first_) * recordLength;
    pending_ = true;  // the file stays behind the block
  } else {
    // The whole record in one read, so that the file then stands at the next
    // one. Bytes that the file does not hold (a cut record) stay spaces
    // rather than another record's bytes.
    Settle();
    EnsureBlock(FatalMessages[kOutOfMemory]);
    const bool atRecord = file_position_ == RecordPosition(CurrentRecord);
    FillBytes(block_.get(), ' ', recordLength);
    const std::uint32_t arrived = ReadFile(block_.get(), recordLength);
    // The record read becomes the kept block when it is known which record
    // it is and the table counts it.
    ForgetBlock();
    if (atRecord && CurrentRecord < RecordCount) {
      block_first_ = CurrentRecord;
      block_records_ = arrived == recordLength ? 1 : 0;
      block_short_ = arrived < recordLength;
    }
    image = block_.get();
  }

  std::uint32_t offset = dbf::kFlagBytes;
  const std::uint32_t slots = static_cast<std::uint32_t>(row.size());
  for (std::uint32_t i = 0; i < Fields.Count && i < slots; ++i) {
    const TDbfField* descriptor = Fields.Get(i);
    const std::uint32_t width = descriptor->Width;
    // The field's bytes inside the record. Open accepts only tables whose
    // fields all lie inside RecordLength; for any other the bytes beyond it
    // read as spaces, as bytes that the file lacks do.
    const std::uint32_t inside = offset >= recordLength ? 0 : std::min(width, recordLength - offset);
    const char* field = image + (offset >= recordLength ? 0 : offset);
    // The text ends at a NUL among the bytes; a character field loses the
    // spaces around it. Its bounds are found in the image, so that the
    // string is made once at its final length.
    const void* nul = std::memchr(field, '\0', inside);
    std::uint32_t end =
        nul == nullptr ? inside : static_cast<std::uint32_t>(static_cast<const char*>(nul) - field);
    std::uint32_t spaces = nul == nullptr ? width - inside : 0;
    std::uint32_t begin = 0;
    if (descriptor->Type == TDbfField::kCharacter) {
      while (begin < end && field[begin] == ' ') ++begin;
      while (end > begin && field[end - 1] == ' ') --end;
      spaces = 0;
    }
    const std::uint32_t length = end - begin + spaces;
    TString& slot = row[i];
    // A string of the same length keeps its block: no new one is needed.
    if (slot.Length() != length) slot.Resize(length);
    CopyBytes(slot.Data(), field + begin, end - begin);
    FillBytes(slot.Data() + (end - begin), ' ', spaces);
    offset += width;
  }
  CurrentRecord += 1;
}

int TStreamDbf::Write(const void* buffer, std::uint32_t count) {
  Settle();
  StopScan();
  ForgetBlock();
  const int result = TStreamFile::Write(buffer, count);
  file_position_ = kUnknownPosition;
  return result;
}

int TStreamDbf::Read(void* buffer, std::uint32_t count) {
  return ReadUpTo(buffer, count) == count ? 0 : 1;
}

std::uint32_t TStreamDbf::ReadUpTo(void* buffer, std::uint32_t count) {
  Settle();
  return ReadFile(buffer, count);
}

bool TStreamDbf::SetSize(std::uint64_t size) {
  Settle();
  StopScan();
  ForgetBlock();
  return TStreamFile::SetSize(size);
}

std::uint64_t TStreamDbf::Seek(std::int64_t offset, std::uint32_t origin) {
  Settle();
  StopScan();
  const std::uint64_t reached = TStreamFile::Seek(offset, origin);
  file_position_ = reached == kInvalidPosition ? kUnknownPosition : reached;
  return reached;
}
