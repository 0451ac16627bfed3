// The Windows implementation of FileSystem: the only file of the stream
// library that includes system headers. Exclusive use is the system's own
// share mode 0, which every other open of the file (from this process or any
// other) must respect, unlike the advisory lock of POSIX systems. Every
// failure is reported as the GetLastError value through one helper. File
// names arrive as UTF-8 and go to the wide functions, since the ANSI ones
// would turn a character outside the system's code page into '?' and so open
// another file, or none.
#include "FileSystem.h"

#include <windows.h>

#include <string>

namespace FileSystem {
namespace {

// The access bits and dispositions of TStreamFile::Open, which are the
// system's own values.
constexpr std::uint32_t kAccessWrite = 0x40000000u;
constexpr std::uint32_t kCreateAlways = 2;
constexpr std::uint32_t kOpenExisting = 3;
static_assert(kAccessWrite == GENERIC_WRITE && kCreateAlways == CREATE_ALWAYS &&
              kOpenExisting == OPEN_EXISTING);

// The stream's result for the last failure: its code, never 0, so that a
// failure can never pass for success even if a call left no code behind.
std::uint32_t ErrorResult() {
  const DWORD error = ::GetLastError();
  return error != ERROR_SUCCESS ? static_cast<std::uint32_t>(error)
                                : static_cast<std::uint32_t>(ERROR_GEN_FAILURE);
}

HANDLE HandleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// The UTF-16 form of a UTF-8 name; false for bytes that are not UTF-8.
bool WideName(const char* name, std::wstring& wide) {
  const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, nullptr, 0);
  if (length <= 0) return false;
  wide.assign(static_cast<std::size_t>(length), L'\0');
  if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, wide.data(), length) != length) {
    return false;
  }
  wide.resize(static_cast<std::size_t>(length - 1));
  return true;
}

}  // namespace

std::uint32_t OpenFile(const char* name, std::uint32_t access,
                       std::uint32_t disposition, std::intptr_t& handle) {
  handle = kNoHandle;
  const bool write = (access & kAccessWrite) != 0;
  bool empty = false;
  DWORD how = OPEN_EXISTING;
  if (disposition == kCreateAlways) {
    if (!write) return ERROR_INVALID_PARAMETER;  // emptying needs write access
    // Opened without truncating: CREATE_ALWAYS would empty a file before the
    // share check that refuses the open, and so destroy a file that another
    // stream holds. It is emptied below, once this handle holds it.
    how = OPEN_ALWAYS;
    empty = true;
  } else if (disposition != kOpenExisting) {
    return ERROR_INVALID_PARAMETER;
  }

  std::wstring wide;
  if (!WideName(name ? name : "", wide)) return ERROR_INVALID_NAME;

  // Share mode 0: no other open of the file succeeds while this handle
  // lasts, and this open fails when another holds the file.
  const HANDLE file = ::CreateFileW(wide.c_str(), access, 0, nullptr, how, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ErrorResult();

  if (::GetFileType(file) != FILE_TYPE_DISK) {
    // A device or a pipe in a file's place: a stream needs a file that it
    // can size and position.
    ::CloseHandle(file);
    return ERROR_INVALID_HANDLE;
  }
  if (empty && !::SetEndOfFile(file)) {
    const std::uint32_t result = ErrorResult();
    ::CloseHandle(file);
    return result;
  }
  handle = reinterpret_cast<std::intptr_t>(file);
  return 0;
}

void CloseFile(std::intptr_t handle) {
  if (handle != kNoHandle) ::CloseHandle(HandleOf(handle));
}

std::int64_t ReadFile(std::intptr_t handle, void* buffer, std::uint32_t count) {
  DWORD moved = 0;
  if (!::ReadFile(HandleOf(handle), buffer, count, &moved, nullptr)) return -1;
  return static_cast<std::int64_t>(moved);
}

std::int64_t WriteFile(std::intptr_t handle, const void* buffer, std::uint32_t count) {
  DWORD moved = 0;
  if (!::WriteFile(HandleOf(handle), buffer, count, &moved, nullptr)) return -1;
  return static_cast<std::int64_t>(moved);
}

std::int64_t SeekFile(std::intptr_t handle, std::int64_t offset, std::uint32_t origin) {
  DWORD method;
  switch (origin) {
    case 0: method = FILE_BEGIN; break;
    case 1: method = FILE_CURRENT; break;
    case 2: method = FILE_END; break;
    default: return -1;
  }
  // The whole 64-bit distance: the stream keeps positions from 2 GiB on.
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER position;
  if (!::SetFilePointerEx(HandleOf(handle), distance, &position, method)) return -1;
  return position.QuadPart;
}

std::int64_t FileSize(std::intptr_t handle) {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(HandleOf(handle), &size)) return -1;
  return size.QuadPart;
}

bool SetEndOfFile(std::intptr_t handle) { return ::SetEndOfFile(HandleOf(handle)) != FALSE; }

bool FlushFile(std::intptr_t handle) { return ::FlushFileBuffers(HandleOf(handle)) != FALSE; }

void LocalDate(int& year, int& month, int& day) {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  year = now.wYear;
  month = now.wMonth;
  day = now.wDay;
}

}  // namespace FileSystem
