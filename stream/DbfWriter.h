// A small dBase III writer for tests and tools, so that fixtures are made
// where they are used. It is not part of the system's reading code. It writes
// a standard file (version 3, a date, 32-byte descriptors, the 0x0D
// terminator, the records, the 0x1A end byte) and lets tests bend every header
// number to make damaged tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DbfFieldSpec {
  std::string name;  // at most 11 bytes
  char type = 'C';
  std::uint8_t width = 0;
  std::uint32_t displacement = 0;  // written as given; 0 lets readers compute it
};

class DbfWriter {
 public:
  explicit DbfWriter(std::vector<DbfFieldSpec> fields);

  // Right-align the values of this field in every record added later.
  void RightAlign(std::size_t field);
  // values: one per field, padded with spaces (or cut) to the field's width;
  // missing values are all spaces. deleted marks the record with '*'.
  void Add(const std::vector<std::string>& values, bool deleted = false);

  // Overrides for damaged tables; by default each is derived from the fields
  // and records. They change only the numbers in the header: the descriptors
  // and the record images (1 + the widths) are written as they are.
  void SetRecordCount(std::uint32_t count);
  void SetHeaderLength(std::uint16_t length);
  void SetRecordLength(std::uint16_t length);
  // Bytes written between the 0x0D terminator and HeaderLength (as some
  // writers leave them), counted into the derived HeaderLength.
  void SetHeaderPadding(std::uint16_t bytes);
  void SetTerminator(bool present);
  void SetEndByte(bool present);

  // For large files written piece by piece: the header (descriptors and
  // terminator included) for recordCount records, and one record image
  // (deletion flag and fields) appended to out.
  std::vector<std::uint8_t> HeaderBytes(std::uint32_t recordCount) const;
  void AppendRecordBytes(std::vector<std::uint8_t>& out, const std::vector<std::string>& values,
                         bool deleted) const;

  // The whole file image.
  std::vector<std::uint8_t> Bytes() const;
  // Writes Bytes() to path; false on failure.
  bool WriteTo(const std::string& path) const;

 private:
  std::vector<DbfFieldSpec> fields_;
  std::vector<bool> right_aligned_;
  std::vector<std::vector<std::uint8_t>> records_;  // whole record images
  std::int64_t record_count_ = -1;
  std::int32_t header_length_ = -1;
  std::int32_t record_length_ = -1;
  std::uint16_t padding_ = 0;
  bool terminator_ = true;
  bool end_byte_ = true;
};
