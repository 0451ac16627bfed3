// The Windows file system: the only file of the stream library that includes
// system headers. Exclusive use is the system's own share mode 0, which every
// other open of the file (from this process or any other) must respect,
// unlike the advisory lock of POSIX systems. Every failure is reported as its
// GetLastError value through one helper, and the questions about a code (is
// the file held elsewhere? what does it mean?) are answered here, where the
// codes are known. File names arrive as UTF-8 and go to the wide functions,
// since the ANSI ones would turn a character outside the system's code page
// into '?' and so open another file, or none.
#include "stream/FileSystem.h"

#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The access bits and dispositions of TStreamFile::Open, which are the
// system's own values.
constexpr std::uint32_t kAccessWrite = 0x40000000u;
// TStreamFile's shared read, which is no access right of the system's: it is
// taken out of the access and becomes the share mode FILE_SHARE_READ.
constexpr std::uint32_t kShareRead = 0x00000001u;
constexpr std::uint32_t kCreateNew = 1;
constexpr std::uint32_t kCreateAlways = 2;
constexpr std::uint32_t kOpenExisting = 3;
static_assert(kAccessWrite == GENERIC_WRITE && kCreateNew == CREATE_NEW &&
              kCreateAlways == CREATE_ALWAYS && kOpenExisting == OPEN_EXISTING);

// The code that stands for an interrupted call. No file call of Windows is
// cut short by a signal, so the system never gives it here; it is the
// system's own code for an interrupted call (of its sockets), so that a test
// can stage one and its text still reads right. ERROR_OPERATION_ABORTED is
// not taken: that is a cancelled transfer, which must not be repeated.
constexpr std::uint32_t kInterruptedCode = WSAEINTR;

// A full quota, ERROR_DISK_QUOTA_EXCEEDED, which the compiler's headers lack.
constexpr std::uint32_t kQuotaExceeded = 1295;

// A folder where a file was asked for, ERROR_DIRECTORY_NOT_SUPPORTED: the
// system refuses to open a folder as a file only with "access denied", which
// has other causes too.
constexpr std::uint32_t kFolderCode = 336;

// The stream's result for the last failure: its code, never 0, so that a
// failure can never pass for success even if a call left no code behind.
std::uint32_t ErrorResult() {
  const DWORD error = ::GetLastError();
  return error != ERROR_SUCCESS ? static_cast<std::uint32_t>(error)
                                : static_cast<std::uint32_t>(ERROR_GEN_FAILURE);
}

// The system's handle, or null for the stream's closed value: -1 is also the
// pseudo-handle of this process, which must never reach a file call.
HANDLE HandleOf(TFileSystem::Handle handle) {
  return handle == TFileSystem::kNoHandle ? nullptr : reinterpret_cast<HANDLE>(handle);
}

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

// A count of a transfer, or -1 with error set from the last error.
std::int64_t Transferred(BOOL done, DWORD moved, std::uint32_t& error) {
  if (done) return static_cast<std::int64_t>(moved);
  error = ErrorResult();
  return -1;
}

// The two calls of a transfer, each with the count it moved. (The count is
// read after the call: as two arguments of one call the two would be
// evaluated in no fixed order.)
std::int64_t ReadOnce(HANDLE file, void* buffer, std::uint32_t count, std::uint32_t& error) {
  DWORD moved = 0;
  const BOOL done = ::ReadFile(file, buffer, count, &moved, nullptr);
  return Transferred(done, moved, error);
}

// A read at offset: with an OVERLAPPED on a handle opened for synchronous
// use the call waits as a plain read does, and calls from several threads
// are each done whole. It moves the handle's position behind the bytes read.
// At or beyond the end the system reports ERROR_HANDLE_EOF: no bytes.
std::int64_t ReadOnceAt(HANDLE file, void* buffer, std::uint32_t count, std::uint64_t offset,
                        std::uint32_t& error) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD moved = 0;
  const BOOL done = ::ReadFile(file, buffer, count, &moved, &at);
  if (!done && ::GetLastError() == ERROR_HANDLE_EOF) return 0;
  return Transferred(done, moved, error);
}

std::int64_t WriteOnce(HANDLE file, const void* buffer, std::uint32_t count, std::uint32_t& error) {
  DWORD moved = 0;
  const BOOL done = ::WriteFile(file, buffer, count, &moved, nullptr);
  return Transferred(done, moved, error);
}

// The identity of the file that file holds open: the volume's serial number
// and the file's index on it.
std::uint32_t IdentityOfFile(HANDLE file, TFileSystem::FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(file, &info)) return ErrorResult();
  identity.volume = info.dwVolumeSerialNumber;
  identity.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  identity.names = info.nNumberOfLinks;
  return 0;
}

class Win32FileSystem : public TFileSystem {
 public:
  std::uint32_t Open(const char* name, std::uint32_t access, std::uint32_t disposition,
                     Handle& handle) override;
  void Close(Handle handle) override {
    if (const HANDLE file = HandleOf(handle)) ::CloseHandle(file);
  }
  std::int64_t Read(Handle handle, void* buffer, std::uint32_t count, std::uint32_t& error) override {
    return ReadOnce(HandleOf(handle), buffer, count, error);
  }
  std::int64_t ReadAt(Handle handle, void* buffer, std::uint32_t count, std::uint64_t offset,
                      std::uint32_t& error) override {
    return ReadOnceAt(HandleOf(handle), buffer, count, offset, error);
  }
  std::int64_t Write(Handle handle, const void* buffer, std::uint32_t count,
                     std::uint32_t& error) override {
    return WriteOnce(HandleOf(handle), buffer, count, error);
  }
  std::int64_t Seek(Handle handle, std::int64_t offset, std::uint32_t origin,
                    std::uint32_t& error) override;
  FileKind KindOfFile(Handle handle, std::uint32_t& error) override;
  std::int64_t Size(Handle handle, std::uint32_t& error) override {
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(HandleOf(handle), &size)) {
      error = ErrorResult();
      return -1;
    }
    return size.QuadPart;
  }
  std::uint32_t IdentityOf(Handle handle, FileIdentity& identity) override {
    return IdentityOfFile(HandleOf(handle), identity);
  }
  std::uint32_t IdentityOfName(const char* name, FileIdentity& identity) override;
  std::uint32_t SetEnd(Handle handle) override {
    return ::SetEndOfFile(HandleOf(handle)) ? 0 : ErrorResult();
  }
  std::uint32_t Flush(Handle handle) override {
    return ::FlushFileBuffers(HandleOf(handle)) ? 0 : ErrorResult();
  }
  std::uint32_t LinkTarget(const char* name, std::string& target) override {
    // Links are rare on Windows and need a privilege to make; the name is
    // written as it is.
    target = name;
    return 0;
  }
  std::uint32_t KeepAttributes(Handle from, Handle to) override;
  std::uint32_t Replace(const char* from, const char* to) override;
  bool ReplacesHeldFiles() const override { return false; }
  std::uint32_t Remove(const char* name) override {
    std::wstring wide;
    if (!WideName(name, wide)) return ERROR_INVALID_NAME;
    return ::DeleteFileW(wide.c_str()) ? 0 : ErrorResult();
  }
  std::uint32_t FolderNames(const char* folder, std::vector<std::string>& names) override;
  std::uint32_t TemporaryFolder(std::string& folder) override;
  std::uint32_t ProcessNumber() override { return static_cast<std::uint32_t>(::GetCurrentProcessId()); }
  void LocalDate(int& year, int& month, int& day) override {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    year = now.wYear;
    month = now.wMonth;
    day = now.wDay;
  }
  Failure KindOf(std::uint32_t error) const override;
  std::uint32_t ErrorOf(Failure kind) const override;
  TString ErrorText(std::uint32_t error) const override;
};

std::uint32_t Win32FileSystem::Open(const char* name, std::uint32_t access, std::uint32_t disposition,
                                    Handle& handle) {
  handle = kNoHandle;
  const bool write = (access & kAccessWrite) != 0;
  const bool shared = (access & kShareRead) != 0;
  if (shared && write) return ERROR_INVALID_PARAMETER;  // a writer never shares the file
  access &= ~kShareRead;
  bool empty = false;
  DWORD how = OPEN_EXISTING;
  if (disposition == kCreateAlways) {
    if (!write) return ERROR_INVALID_PARAMETER;  // emptying needs write access
    // Opened without truncating: CREATE_ALWAYS would empty a file before the
    // share check that refuses the open, and so destroy a file that another
    // stream holds. It is emptied below, once this handle holds it.
    how = OPEN_ALWAYS;
    empty = true;
  } else if (disposition == kCreateNew) {
    if (!write) return ERROR_INVALID_PARAMETER;
    // Fails on any name that exists; the folder's access control list, which
    // a user's temporary folder keeps to that user, gives the file's.
    how = CREATE_NEW;
  } else if (disposition != kOpenExisting) {
    return ERROR_INVALID_PARAMETER;
  }

  std::wstring wide;
  if (!WideName(name ? name : "", wide)) return ERROR_INVALID_NAME;

  // Share mode 0: no other open of the file succeeds while this handle
  // lasts, and this open fails when another holds the file. A shared reader
  // lets other readers in (FILE_SHARE_READ) and no writer; it fails where an
  // open holds the file without sharing or for writing. A pipe or a device
  // opens too, for the caller to refuse (KindOfFile); only emptying one
  // fails.
  const DWORD share = shared ? FILE_SHARE_READ : 0;
  const HANDLE file =
      ::CreateFileW(wide.c_str(), access, share, nullptr, how, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const std::uint32_t result = ErrorResult();
    if (result == ERROR_ACCESS_DENIED) {
      const DWORD attributes = ::GetFileAttributesW(wide.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return kFolderCode;
      }
    }
    return result;
  }
  if (empty && !::SetEndOfFile(file)) {
    const std::uint32_t result = ErrorResult();
    ::CloseHandle(file);
    return result;
  }
  handle = reinterpret_cast<Handle>(file);
  return 0;
}

std::uint32_t Win32FileSystem::IdentityOfName(const char* name, FileIdentity& identity) {
  std::wstring wide;
  if (!WideName(name, wide)) return ERROR_INVALID_NAME;
  // An open that asks for no access at all reads only what the system knows
  // of the file, and no share mode refuses it: it works on a file that
  // another open holds alone, this process's own table among them.
  const HANDLE file =
      ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ErrorResult();
  const std::uint32_t result = IdentityOfFile(file, identity);
  ::CloseHandle(file);
  return result;
}

std::int64_t Win32FileSystem::Seek(Handle handle, std::int64_t offset, std::uint32_t origin,
                                   std::uint32_t& error) {
  DWORD method;
  switch (origin) {
    case 0: method = FILE_BEGIN; break;
    case 1: method = FILE_CURRENT; break;
    case 2: method = FILE_END; break;
    default: error = ERROR_INVALID_PARAMETER; return -1;
  }
  // The whole 64-bit distance: the stream keeps positions from 2 GiB on.
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER position;
  if (!::SetFilePointerEx(HandleOf(handle), distance, &position, method)) {
    error = ErrorResult();
    return -1;
  }
  return position.QuadPart;
}

// The owner of the file that handle holds open (a handle that may read its
// security, as every handle of Open may); false when the system cannot say.
bool OwnerOf(HANDLE file, PSECURITY_DESCRIPTOR& security, PSID& owner) {
  security = nullptr;
  owner = nullptr;
  return ::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                           nullptr, &security) == ERROR_SUCCESS &&
         owner != nullptr;
}

std::uint32_t Win32FileSystem::KeepAttributes(Handle from, Handle to) {
  // ReplaceFileW gives the new file the old one's attributes, access
  // control list and streams itself, or fails (Replace). The owner it does
  // not give: a file of another owner, which this process could make its
  // own only with a privilege, is written into instead.
  PSECURITY_DESCRIPTOR oldSecurity = nullptr;
  PSECURITY_DESCRIPTOR newSecurity = nullptr;
  PSID oldOwner = nullptr;
  PSID newOwner = nullptr;
  std::uint32_t result = 0;
  if (OwnerOf(HandleOf(from), oldSecurity, oldOwner) && OwnerOf(HandleOf(to), newSecurity, newOwner) &&
      !::EqualSid(oldOwner, newOwner)) {
    result = ERROR_INVALID_OWNER;
  }
  // A system that cannot say who owns a file (some network shares) leaves
  // the owner to the replacement, as before.
  if (oldSecurity != nullptr) ::LocalFree(oldSecurity);
  if (newSecurity != nullptr) ::LocalFree(newSecurity);
  return result;
}

std::uint32_t Win32FileSystem::Replace(const char* from, const char* to) {
  std::wstring wideFrom;
  std::wstring wideTo;
  if (!WideName(from, wideFrom) || !WideName(to, wideTo)) return ERROR_INVALID_NAME;
  // ReplaceFileW keeps the old file's attributes, access control and
  // streams; it fails on a file in use. It needs an old file to replace.
  // No error of that keeping is ignored: with one ignored it would put a
  // file in place without the old one's access control list (where this
  // process may not write that list), which takes access away or gives it;
  // an access that it is refused makes the caller write into the old file
  // instead (TFileReplacement).
  if (::ReplaceFileW(wideTo.c_str(), wideFrom.c_str(), nullptr, 0, nullptr, nullptr)) return 0;
  const std::uint32_t replaced = ErrorResult();
  if (replaced != ERROR_FILE_NOT_FOUND) return replaced;
  // No old file: a move, written through to the disk before it returns.
  if (::MoveFileExW(wideFrom.c_str(), wideTo.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return ErrorResult();
}

// The UTF-8 form of a UTF-16 name.
std::string Utf8Name(const wchar_t* wide) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
  if (size > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
  utf8.resize(std::strlen(utf8.c_str()));
  return utf8;
}

std::uint32_t Win32FileSystem::TemporaryFolder(std::string& folder) {
  wchar_t wide[MAX_PATH + 2] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, wide);
  if (length == 0 || length > MAX_PATH + 1) return length == 0 ? ErrorResult() : ERROR_BUFFER_OVERFLOW;
  folder = Utf8Name(wide);
  if (folder.empty()) return ERROR_PATH_NOT_FOUND;
  if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return 0;
}

std::uint32_t Win32FileSystem::FolderNames(const char* folder, std::vector<std::string>& names) {
  names.clear();
  std::wstring pattern;
  if (!WideName(folder, pattern)) return ERROR_INVALID_NAME;
  if (!pattern.empty() && pattern.back() != L'/' && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry;
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return ErrorResult();
  std::uint32_t result = 0;
  do {
    const std::string name = Utf8Name(entry.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (::FindNextFileW(search, &entry));
  if (::GetLastError() != ERROR_NO_MORE_FILES) result = ErrorResult();
  ::FindClose(search);
  return result;
}

TFileSystem::FileKind Win32FileSystem::KindOfFile(Handle handle, std::uint32_t& error) {
  switch (::GetFileType(HandleOf(handle))) {
    // A folder never opens as a stream here.
    case FILE_TYPE_DISK: return kRegularFile;
    case FILE_TYPE_PIPE: return kPipe;  // also a socket
    case FILE_TYPE_CHAR: return kDevice;
    default:
      if (::GetLastError() != NO_ERROR) error = ErrorResult();
      return kOtherFile;
  }
}

TFileSystem::Failure Win32FileSystem::KindOf(std::uint32_t error) const {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return kNotFound;
    // Another handle's share mode, or a range that another handle locked.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return kHeldElsewhere;
    case kInterruptedCode: return kInterrupted;
    case ERROR_IO_DEVICE:
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_NOT_READY:
    case ERROR_DEVICE_NOT_CONNECTED: return kIoFailure;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kQuotaExceeded:
    case ERROR_FILE_TOO_LARGE: return kNoSpace;
    case kFolderCode: return kFolder;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_INVALID_OWNER: return kNoAccess;
    default: return kOtherFailure;
  }
}

std::uint32_t Win32FileSystem::ErrorOf(Failure kind) const {
  switch (kind) {
    case kNotFound: return ERROR_FILE_NOT_FOUND;
    case kHeldElsewhere: return ERROR_SHARING_VIOLATION;
    case kInterrupted: return kInterruptedCode;
    case kIoFailure: return ERROR_IO_DEVICE;
    case kNoSpace: return ERROR_DISK_FULL;
    case kFolder: return kFolderCode;
    case kNoAccess: return ERROR_ACCESS_DENIED;
    case kOtherFailure: break;
  }
  return ERROR_INVALID_PARAMETER;
}

TString Win32FileSystem::ErrorText(std::uint32_t error) const {
  // The system's message in the user's language, as UTF-8 like every text of
  // the program that is not the directory's. Inserts are ignored: the message
  // of a code alone may name "%1", and nothing here could fill it.
  wchar_t* message = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring wide;
  if (length > 0 && message != nullptr) wide.assign(message, length);
  if (message != nullptr) ::LocalFree(message);
  // One line without a full stop: the message's line breaks become spaces and
  // its end is trimmed.
  for (wchar_t& c : wide) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  while (!wide.empty() && (wide.back() == L' ' || wide.back() == L'.')) wide.pop_back();
  // The folder's code is one that this file gives itself, and an older
  // system (or Wine) may have no words for it.
  if (wide.empty() && error == kFolderCode) return TString("It is a folder");
  if (wide.empty()) return TString(("system error " + std::to_string(error)).c_str());
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                         0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                          nullptr, nullptr);
  }
  // A NUL inside the message would end the text early; TString holds none.
  const std::size_t nul = utf8.find('\0');
  if (nul != std::string::npos) utf8.resize(nul);
  return TString(utf8.c_str());
}

// The temporary files for the ending signals to remove, in fixed buffers made
// when each is named, so that the handler neither allocates nor converts.
// (A file that its maker still holds cannot be removed on Windows; the next
// sweep takes it.)
constexpr int kTemporarySlots = 8;
constexpr std::size_t kTemporaryNameChars = 4096;
wchar_t temporaryNames[kTemporarySlots][kTemporaryNameChars];
volatile std::sig_atomic_t temporaryInUse[kTemporarySlots];

extern "C" void RemoveTemporariesAndEnd(int signal) {
  for (int i = 0; i < kTemporarySlots; ++i) {
    if (temporaryInUse[i] != 0) ::DeleteFileW(temporaryNames[i]);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void RemoveTemporariesOnEndingSignals() {
  // Windows has no hang-up signal.
  for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, RemoveTemporariesAndEnd);
}

int WatchTemporary(const char* name) {
  std::wstring wide;
  if (!WideName(name, wide) || wide.size() >= kTemporaryNameChars) return -1;
  for (int i = 0; i < kTemporarySlots; ++i) {
    if (temporaryInUse[i] != 0) continue;
    std::memcpy(temporaryNames[i], wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    temporaryInUse[i] = 1;
    return i;
  }
  return -1;
}

void UnwatchTemporary(int slot) {
  if (slot >= 0 && slot < kTemporarySlots) temporaryInUse[slot] = 0;
}

// Windows has no limit on the size of a process's files, nor its signal.
void IgnoreFileSizeLimitSignal() {}

TFileSystem& SystemFileSystem() {
  // Never destroyed: a stream closed by a static destructor still needs it.
  static Win32FileSystem* const system = new Win32FileSystem;
  return *system;
}
