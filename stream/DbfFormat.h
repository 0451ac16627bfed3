// The dBase III format as the table (TStreamDbf) reads it and the small
// writer (DbfWriter) writes it: the sizes of the header and of a field
// descriptor, where their fields lie, the marker bytes, and the
// little-endian numbers in which the header counts. Constants and pure
// functions only; nothing here touches a file.
#pragma once

#include <cstdint>

namespace dbf {

// The version byte of a dBase III table without a memo file.
inline constexpr std::uint8_t kVersion = 3;

// The header: 32 bytes, then one descriptor of 32 bytes per field, then the
// terminator; HeaderLength counts all of it, and any padding after it.
inline constexpr std::uint32_t kHeaderBytes = 32;
// The header's fields, as byte offsets in the file: the version byte, the
// date of the last update (year - 1900, month, day: one byte each), the
// record count (32 bits), the header length and the record length (16 bits
// each).
inline constexpr std::uint32_t kVersionOffset = 0;
inline constexpr std::uint32_t kDateOffset = 1;
inline constexpr std::uint32_t kRecordCountOffset = 4;
inline constexpr std::uint32_t kHeaderLengthOffset = 8;
inline constexpr std::uint32_t kRecordLengthOffset = 10;

// A field descriptor's fields, as byte offsets in the descriptor: the name
// (kNameBytes, padded with NULs), the type letter, the displacement of the
// field in the record (32 bits; 0 leaves it to the reader) and the width.
inline constexpr std::uint32_t kDescriptorBytes = 32;
inline constexpr std::uint32_t kNameOffset = 0;
inline constexpr std::uint32_t kNameBytes = 11;
inline constexpr std::uint32_t kTypeOffset = 11;
inline constexpr std::uint32_t kDisplacementOffset = 12;
inline constexpr std::uint32_t kWidthOffset = 16;

// The byte that ends the descriptors, where the first byte of a further one
// would be.
inline constexpr std::uint8_t kDescriptorTerminator = 0x0D;
// The byte after the last record.
inline constexpr std::uint8_t kEndByte = 0x1A;

// Each record starts with its deletion flag, then holds the fields back to
// back: the first field lies at byte kFlagBytes of the record.
inline constexpr std::uint32_t kFlagBytes = 1;
inline constexpr char kLiveRecord = ' ';
inline constexpr char kDeletedRecord = '*';

// The little-endian numbers of the header and the descriptors.
inline std::uint32_t Le16(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8;
}

inline std::uint32_t Le32(const std::uint8_t* bytes) { return Le16(bytes) | Le16(bytes + 2) << 16; }

inline void PutLe16(std::uint8_t* bytes, std::uint32_t value) {
  bytes[0] = static_cast<std::uint8_t>(value);
  bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutLe32(std::uint8_t* bytes, std::uint32_t value) {
  PutLe16(bytes, value);
  PutLe16(bytes + 2, value >> 16);
}

}  // namespace dbf
