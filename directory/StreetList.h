// The street list file: street names, each followed by a NUL byte, back to
// back, shown in file order. The split keeps no state of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The largest street list file that is shown. The street names of the
// largest cities take about a tenth of it; a larger file is not a street list
// (every NUL byte would become one entry of the street box, and megabytes of
// them would take gigabytes of memory) and is refused before any entry is
// added.
inline constexpr std::uint64_t kMaxStreetFileBytes = 1u << 20;

// Whether a street list file of size bytes is shown (at most 1 MiB).
inline bool StreetFileFits(std::uint64_t size) { return size <= kMaxStreetFileBytes; }

// Calls add with each name of the bytes, in order, as a NUL-terminated text;
// two NULs in a row give an empty name. Reads only the size bytes given. A last
// name without its NUL is still added (as a terminated copy); no bytes give no
// name. Each text is valid only during its call of add.
void SplitStreets(const char* bytes, std::uint32_t size,
                  const std::function<void(const char* name)>& add);

// Makes bytes, what arrived of a street list file, into the entries that a
// list takes in one go: each name ended by its NUL, back to back, the names
// that SplitStreets gives. A last name without its NUL gets one; no bytes
// give no entry. Returns the entries, which are bytes as it now is.
std::string_view StreetEntries(std::string& bytes);
