// The operating-system calls beneath TStreamFile, one implementation file per
// system (FileSystemPosix.cpp here). Only that file includes system headers.
// Handles are the system's own (a file descriptor here); results are the
// system's error code (0 for success) or byte counts, never exceptions.
#pragma once

#include <cstdint>

namespace FileSystem {

inline constexpr std::intptr_t kNoHandle = -1;

// Opens name (UTF-8 on Windows; bytes as they are on POSIX systems) with the
// access and disposition of TStreamFile::Open, for exclusive use: the open
// fails when another open holds the file. With kCreateAlways the file is created, or locked first and
// then emptied. Stores the handle, or kNoHandle on failure; returns 0 or the
// system's error code (EINVAL for another disposition, or for kCreateAlways
// without write access).
std::uint32_t OpenFile(const char* name, std::uint32_t access,
                       std::uint32_t disposition, std::intptr_t& handle);
void CloseFile(std::intptr_t handle);
// One transfer each, retried on interruption; the bytes moved, 0 at the end
// of the file, or -1 on an error.
std::int64_t ReadFile(std::intptr_t handle, void* buffer, std::uint32_t count);
std::int64_t WriteFile(std::intptr_t handle, const void* buffer, std::uint32_t count);
// The new position, or -1 when refused.
std::int64_t SeekFile(std::intptr_t handle, std::int64_t offset, std::uint32_t origin);
// The size, or -1 on an error.
std::int64_t FileSize(std::intptr_t handle);
// Makes the file end at the current position; true on success.
bool SetEndOfFile(std::intptr_t handle);
// true on success.
bool FlushFile(std::intptr_t handle);

// Today's date in the local time zone: year (e.g. 2024), month 1 to 12, day
// 1 to 31. It lives here because the clock is a system service too.
void LocalDate(int& year, int& month, int& day);

}  // namespace FileSystem
