// The sample directory maker: a realistic "phone.dbf" and "streets.bin" of a
// made-up Russian city, drawn from one seed, so that the same seed and date
// always give the same bytes. Records are made and written in chunks, so a
// table of any size takes the same small memory. Not thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stream/DbfWriter.h"

struct SampleDate {
  int year = 0;   // e.g. 2024
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
};

struct SampleOptions {
  std::uint32_t records = 200000;
  std::uint64_t seed = 1;
  // The header's date of the last update; today's local date when not given.
  std::optional<SampleDate> date;
  // Whether a folder that holds phone.dbf or streets.bin already may have
  // them replaced; without it such a folder is refused, since what it holds
  // may be a real directory that no made-up one should take the place of.
  bool replace = false;
};

// The most records a sample may have: the table stays below 4 GiB, the
// largest file the directory's reader positions in.
inline constexpr std::uint32_t kMaxSampleRecords = 50000000;

// The table's character fields, one for each of the directory's fields, with
// the names and widths of its field table (DirectoryFields.h).
std::vector<DbfFieldSpec> SampleFields();

// Writes dir/phone.dbf and dir/streets.bin, making dir when it is missing and,
// with options.replace, replacing files of those names; without it a folder
// that holds either name (a file, a link, anything) is refused before
// anything is written, the reason naming the folder and what it holds. None
// on success; otherwise the reason,
// naming the file (in the system's form, SystemPath) and the system's
// reason. The new files are written
// beside the old ones under temporary names and take their places only when
// both are complete and flushed, so that a run that fails or is killed midway
// leaves the old files whole (TFileReplacement); a failed run removes what it
// wrote, and the next run what a killed one left. A file held open by another program (a
// running window) is refused before anything is written and left whole; the
// old files stay held until the new ones are in place. More than
// kMaxSampleRecords records is refused.
std::optional<std::string> WriteSampleDirectory(const std::string& dir, const SampleOptions& options);
