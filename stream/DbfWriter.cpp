// The dBase III writer for fixtures, sample tables and benchmarks.
#include "stream/DbfWriter.h"

#include <algorithm>
#include <fstream>

#include "stream/DbfFormat.h"
#include "stream/FileSystem.h"

// The vector is sized from fields_, because the parameter has already been moved from; fields_
// must therefore be initialised, that is declared, before right_aligned_.
DbfWriter::DbfWriter(std::vector<DbfFieldSpec> fields)
    : fields_(std::move(fields)), right_aligned_(fields_.size(), false) {}

// An index past the last field is ignored.
void DbfWriter::RightAlign(std::size_t field) {
  if (field < right_aligned_.size()) right_aligned_[field] = true;
}

void DbfWriter::Add(const std::vector<std::string>& values, bool deleted) {
  // The alignment in force now is applied now, so that RightAlign affects
  // only the records added after it.
  std::vector<std::uint8_t> image;
  AppendRecordBytes(image, values, deleted);
  records_.push_back(std::move(image));
}

// This count and the two lengths below replace only the numbers in the header; the bytes that
// follow stay as they were built. Five records with a count of 100 give a header that promises 100
// and five images after it.
void DbfWriter::SetRecordCount(std::uint32_t count) { record_count_ = count; }
void DbfWriter::SetHeaderLength(std::uint16_t length) { header_length_ = length; }
void DbfWriter::SetRecordLength(std::uint16_t length) { record_length_ = length; }
void DbfWriter::SetHeaderPadding(std::uint16_t bytes) { padding_ = bytes; }
void DbfWriter::SetTerminator(bool present) { terminator_ = present; }
void DbfWriter::SetEndByte(bool present) { end_byte_ = present; }

// Five fields of widths 8, 30, 30, 5 and 5 give a record length of 1 + 78 = 79 and a header length
// of 32 + 5 * 32 + 1 = 193, or 233 with 40 bytes of padding.
std::vector<std::uint8_t> DbfWriter::HeaderBytes(std::uint32_t recordCount) const {
  std::uint32_t recordLength = dbf::kFlagBytes;
  for (const DbfFieldSpec& field : fields_) recordLength += field.width;
  const std::uint32_t headerLength = dbf::kHeaderBytes +
                                     dbf::kDescriptorBytes * static_cast<std::uint32_t>(fields_.size()) +
                                     (terminator_ ? 1 : 0) + padding_;

  // The date of the header, from the system's clock as the table's own
  // header writer takes it.
  int year = 1970;
  int month = 1;
  int day = 1;
  CurrentFileSystem().LocalDate(year, month, day);

  std::vector<std::uint8_t> out;
  out.reserve(headerLength);
  out.resize(dbf::kHeaderBytes, 0);
  out[dbf::kVersionOffset] = dbf::kVersion;
  // One byte holds the years since 1900: 2024 is stored as 124.
  out[dbf::kDateOffset] = static_cast<std::uint8_t>(year - 1900);
  out[dbf::kDateOffset + 1] = static_cast<std::uint8_t>(month);
  out[dbf::kDateOffset + 2] = static_cast<std::uint8_t>(day);
  dbf::PutLe32(&out[dbf::kRecordCountOffset], recordCount);
  dbf::PutLe16(&out[dbf::kHeaderLengthOffset],
               header_length_ >= 0 ? static_cast<std::uint32_t>(header_length_) : headerLength);
  dbf::PutLe16(&out[dbf::kRecordLengthOffset],
               record_length_ >= 0 ? static_cast<std::uint32_t>(record_length_) : recordLength);

  for (const DbfFieldSpec& field : fields_) {
    const std::size_t start = out.size();
    out.resize(start + dbf::kDescriptorBytes, 0);
    // Taken only after the resize, which may move the buffer.
    std::uint8_t* descriptor = &out[start];
    // A name longer than 11 bytes is cut, and one of exactly 11 has no NUL after it; shorter ones
    // keep the zeros from the resize as padding.
    std::copy_n(field.name.begin(), std::min<std::size_t>(field.name.size(), dbf::kNameBytes),
                descriptor + dbf::kNameOffset);
    descriptor[dbf::kTypeOffset] = static_cast<std::uint8_t>(field.type);
    dbf::PutLe32(descriptor + dbf::kDisplacementOffset, field.displacement);
    descriptor[dbf::kWidthOffset] = field.width;
  }
  if (terminator_) out.push_back(dbf::kDescriptorTerminator);
  out.resize(out.size() + padding_, 0);
  return out;
}

// Each image is the flag and every field at its full width, so its size equals the computed record
// length. A missing value becomes spaces, and surplus values are dropped.
void DbfWriter::AppendRecordBytes(std::vector<std::uint8_t>& out, const std::vector<std::string>& values,
                                  bool deleted) const {
  out.push_back(deleted ? dbf::kDeletedRecord : dbf::kLiveRecord);
  for (std::size_t f = 0; f < fields_.size(); ++f) {
    const std::size_t width = fields_[f].width;
    const std::string value = f < values.size() ? values[f].substr(0, width) : std::string();
    // The value was cut to the width above, so this cannot wrap below zero. "2000037" in a field
    // of 8 leaves 1: the space goes in front when right-aligned, behind otherwise.
    const std::size_t pad = width - value.size();
    if (right_aligned_[f]) out.insert(out.end(), pad, ' ');
    out.insert(out.end(), value.begin(), value.end());
    if (!right_aligned_[f]) out.insert(out.end(), pad, ' ');
  }
}

std::vector<std::uint8_t> DbfWriter::Bytes() const {
  // A negative record_count_ means that none was set, and the records added are counted.
  const std::uint32_t count = record_count_ >= 0 ? static_cast<std::uint32_t>(record_count_)
                                                 : static_cast<std::uint32_t>(records_.size());
  std::vector<std::uint8_t> out = HeaderBytes(count);
  for (const std::vector<std::uint8_t>& image : records_) {
    out.insert(out.end(), image.begin(), image.end());
  }
  if (end_byte_) out.push_back(dbf::kEndByte);
  return out;
}

bool DbfWriter::WriteTo(const std::string& path) const {
  const std::vector<std::uint8_t> bytes = Bytes();
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closed before the state is tested, so that a failure to flush the last bytes also returns
  // false.
  file.close();
  return static_cast<bool>(file);
}
