// The POSIX file system: the only file of the stream library that includes
// system headers. Every failure is reported as its errno value through one
// helper, so that the stream sees the same codes wherever they arise, and the
// questions about a code (is the file held elsewhere? was the call
// interrupted?) are answered here, where the codes are known.
#include "stream/FileSystem.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The access bits and dispositions of TStreamFile::Open.
constexpr std::uint32_t kAccessRead = 0x80000000u;
constexpr std::uint32_t kAccessWrite = 0x40000000u;
constexpr std::uint32_t kShareRead = 0x00000001u;
constexpr std::uint32_t kCreateNew = 1;
constexpr std::uint32_t kCreateAlways = 2;
constexpr std::uint32_t kOpenExisting = 3;

// The stream's result for the failure in errno: its value, never 0, so that a
// failure can never pass for success even if a call forgot to set errno.
std::uint32_t ErrorResult() {
  const int error = errno;
  return error > 0 ? static_cast<std::uint32_t>(error) : static_cast<std::uint32_t>(EIO);
}

int Descriptor(TFileSystem::Handle handle) {
  return handle >= 0 && handle <= 0x7FFFFFFF ? static_cast<int>(handle) : -1;
}

// Closes fd after a failed step of Open, keeping the errno of that step.
std::uint32_t Abandon(int fd) {
  const std::uint32_t result = ErrorResult();
  ::close(fd);
  return result;
}

// Takes an open file description record lock over the whole file: a write
// lock for a descriptor that may write, else a read lock. Record locks are the
// other kind of lock that programs take (fcntl and lockf; many database and
// office programs hold their files so), and flock does not see them; a lock
// of this kind conflicts with every record lock of another program, and, as
// flock, with another open of this process too. A read lock cannot keep off
// another program's read lock, nor does it show one, so an exclusive
// read-only open also asks whether a write lock could be had: any lock of
// another program is in its way. A shared open asks nothing more: other
// readers' read locks are what it shares the file with, and its own read lock
// keeps every writer off. Returns 0, EWOULDBLOCK when the file is held, or
// the failure's code. A file system that has no such locks is left to flock
// alone.
std::uint32_t LockRecords(int fd, bool write, bool shared) {
  struct flock whole {};
  whole.l_type = write ? F_WRLCK : F_RDLCK;
  whole.l_whence = SEEK_SET;
  whole.l_start = 0;
  whole.l_len = 0;  // to the end of the file, however far it grows
  whole.l_pid = 0;  // required of open file description locks
  int locked;
  do {
    locked = ::fcntl(fd, F_OFD_SETLK, &whole);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    switch (errno) {
      case EAGAIN:
      case EACCES: return EWOULDBLOCK;  // the one code of a held file, as flock gives it
      case EINVAL:                      // no such locks here (an old kernel, a pipe)
      case ENOLCK:                      // a file system without record locks
      case EOPNOTSUPP: return 0;
      default: return ErrorResult();
    }
  }
  if (!write && !shared) {
    struct flock probe = whole;
    probe.l_type = F_WRLCK;
    if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) return EWOULDBLOCK;
  }
  return 0;
}

// The identity of a file as stat gives it: the device and the inode.
TFileSystem::FileIdentity IdentityIn(const struct stat& info) {
  TFileSystem::FileIdentity identity;
  identity.volume = static_cast<std::uint64_t>(info.st_dev);
  identity.file = static_cast<std::uint64_t>(info.st_ino);
  identity.names = static_cast<std::uint32_t>(info.st_nlink);
  return identity;
}

// A count of a transfer, or -1 with error set from errno.
std::int64_t Transferred(ssize_t moved, std::uint32_t& error) {
  if (moved >= 0) return static_cast<std::int64_t>(moved);
  error = ErrorResult();
  return -1;
}

class PosixFileSystem : public TFileSystem {
 public:
  std::uint32_t Open(const char* name, std::uint32_t access, std::uint32_t disposition,
                     Handle& handle) override;
  void Close(Handle handle) override {
    // Not repeated on EINTR: Linux releases the descriptor in any case, and
    // a second close could hit a descriptor that was reused meanwhile.
    // Closing the descriptor also drops both locks.
    const int fd = Descriptor(handle);
    if (fd >= 0) ::close(fd);
  }
  std::int64_t Read(Handle handle, void* buffer, std::uint32_t count, std::uint32_t& error) override {
    return Transferred(::read(Descriptor(handle), buffer, count), error);
  }
  std::int64_t ReadAt(Handle handle, void* buffer, std::uint32_t count, std::uint64_t offset,
                      std::uint32_t& error) override {
    // Past what off_t holds no byte lies: the end of the file.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return 0;
    return Transferred(::pread(Descriptor(handle), buffer, count, static_cast<off_t>(offset)), error);
  }
  std::int64_t Write(Handle handle, const void* buffer, std::uint32_t count,
                     std::uint32_t& error) override {
    return Transferred(::write(Descriptor(handle), buffer, count), error);
  }
  std::int64_t Seek(Handle handle, std::int64_t offset, std::uint32_t origin,
                    std::uint32_t& error) override;
  std::int64_t Size(Handle handle, std::uint32_t& error) override {
    struct stat info;
    if (::fstat(Descriptor(handle), &info) != 0) {
      error = ErrorResult();
      return -1;
    }
    return static_cast<std::int64_t>(info.st_size);
  }
  FileKind KindOfFile(Handle handle, std::uint32_t& error) override;
  std::uint32_t IdentityOf(Handle handle, FileIdentity& identity) override {
    struct stat info;
    if (::fstat(Descriptor(handle), &info) != 0) return ErrorResult();
    identity = IdentityIn(info);
    return 0;
  }
  std::uint32_t IdentityOfName(const char* name, FileIdentity& identity) override {
    struct stat info;
    if (::stat(name, &info) != 0) return ErrorResult();
    identity = IdentityIn(info);
    return 0;
  }
  std::uint32_t SetEnd(Handle handle) override;
  std::uint32_t Flush(Handle handle) override {
    return ::fsync(Descriptor(handle)) == 0 ? 0 : ErrorResult();
  }
  std::uint32_t LinkTarget(const char* name, std::string& target) override;
  std::uint32_t KeepAttributes(Handle from, Handle to) override;
  std::uint32_t Replace(const char* from, const char* to) override;
  bool ReplacesHeldFiles() const override { return true; }
  std::uint32_t Remove(const char* name) override { return ::unlink(name) == 0 ? 0 : ErrorResult(); }
  std::uint32_t FolderNames(const char* folder, std::vector<std::string>& names) override;
  std::uint32_t TemporaryFolder(std::string& folder) override {
    // TMPDIR as the shell and the C library take it; /tmp, which every
    // system has, without it.
    const char* named = std::getenv("TMPDIR");
    folder = named != nullptr && *named != '\0' ? named : "/tmp";
    if (folder.back() != '/') folder += '/';
    return 0;
  }
  std::uint32_t ProcessNumber() override { return static_cast<std::uint32_t>(::getpid()); }
  void LocalDate(int& year, int& month, int& day) override;
  Failure KindOf(std::uint32_t error) const override;
  std::uint32_t ErrorOf(Failure kind) const override;
  TString ErrorText(std::uint32_t error) const override {
    return TString(std::strerror(static_cast<int>(error)));
  }
};

std::uint32_t PosixFileSystem::Open(const char* name, std::uint32_t access, std::uint32_t disposition,
                                    Handle& handle) {
  handle = kNoHandle;

  int flags = O_CLOEXEC;
  const bool read = (access & kAccessRead) != 0;
  const bool write = (access & kAccessWrite) != 0;
  const bool shared = (access & kShareRead) != 0;
  if (shared && write) return EINVAL;  // a writer never shares the file
  if (read && write) {
    flags |= O_RDWR;
  } else if (write) {
    flags |= O_WRONLY;
  } else {
    flags |= O_RDONLY;
  }

  // The file is never opened with O_TRUNC: emptying it must wait until the
  // lock below is held, or a save over a file that another stream holds would
  // destroy that file before the open is refused.
  bool empty = false;
  mode_t mode = 0666;
  if (disposition == kCreateAlways) {
    if (!write) return EINVAL;  // emptying needs write access
    flags |= O_CREAT;
    empty = true;
  } else if (disposition == kCreateNew) {
    if (!write) return EINVAL;
    // O_EXCL follows no link: a name that exists in any form fails.
    flags |= O_CREAT | O_EXCL;
    mode = 0600;
  } else if (disposition != kOpenExisting) {
    return EINVAL;
  }

  // Opened without blocking, so that a FIFO with no other end (a "table"
  // that is a pipe) fails or reads as empty instead of hanging the open; the
  // descriptor blocks as usual from then on.
  int fd;
  do {
    fd = ::open(name, flags | O_NONBLOCK, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return ErrorResult();

  struct stat info;
  if (::fstat(fd, &info) != 0) return Abandon(fd);
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) return Abandon(fd);
  // A pipe or a device is opened for the caller to refuse (KindOfFile), never
  // locked: a lock on a device (/dev/null) would be one for every program
  // that opens it.
  if (!S_ISREG(info.st_mode) && !empty) {
    handle = fd;
    return 0;
  }

  // Exclusive use (or use shared with other readers), against both kinds of
  // lock, before anything is emptied. flock belongs to the open file
  // description, so it excludes a second open from this same process as well
  // as from any other process; the record lock excludes the programs that
  // lock with fcntl or lockf. Neither needs more than read access: any user
  // who can read the file can hold it so.
  int locked;
  do {
    locked = ::flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) return Abandon(fd);
  if (const std::uint32_t held = LockRecords(fd, write, shared); held != 0) {
    ::close(fd);
    return held;
  }

  if (empty) {
    int cut;
    do {
      cut = ::ftruncate(fd, 0);
    } while (cut != 0 && errno == EINTR);
    if (cut != 0) return Abandon(fd);
  }

  handle = fd;
  return 0;
}

std::int64_t PosixFileSystem::Seek(Handle handle, std::int64_t offset, std::uint32_t origin,
                                   std::uint32_t& error) {
  int whence;
  switch (origin) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: error = EINVAL; return -1;
  }
  const off_t position = ::lseek(Descriptor(handle), static_cast<off_t>(offset), whence);
  if (position < 0) {
    error = ErrorResult();
    return -1;
  }
  return static_cast<std::int64_t>(position);
}

TFileSystem::FileKind PosixFileSystem::KindOfFile(Handle handle, std::uint32_t& error) {
  struct stat info;
  if (::fstat(Descriptor(handle), &info) != 0) {
    error = ErrorResult();
    return kOtherFile;
  }
  if (S_ISREG(info.st_mode)) return kRegularFile;
  if (S_ISDIR(info.st_mode)) return kFolderFile;
  if (S_ISFIFO(info.st_mode)) return kPipe;
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return kDevice;
  return kOtherFile;
}

std::uint32_t PosixFileSystem::SetEnd(Handle handle) {
  const int fd = Descriptor(handle);
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  if (position < 0) return ErrorResult();
  int cut;
  do {
    cut = ::ftruncate(fd, position);
  } while (cut != 0 && errno == EINTR);
  return cut == 0 ? 0 : ErrorResult();
}

// The folder part of path with its last separator ("" for a bare name).
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::uint32_t PosixFileSystem::LinkTarget(const char* name, std::string& target) {
  // As many links as the kernel follows in one path before it gives ELOOP.
  constexpr int kMostLinks = 40;
  std::string path = name;
  for (int links = 0;; ++links) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
      // Nothing of that name yet: the write creates it here.
      if (errno != ENOENT) return ErrorResult();
      break;
    }
    if (!S_ISLNK(info.st_mode)) break;
    if (links == kMostLinks) return ELOOP;
    std::string link(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 256, '\0');
    ssize_t length;
    // A link that grew since lstat is read again into a larger buffer.
    while ((length = ::readlink(path.c_str(), link.data(), link.size())) >= 0 &&
           static_cast<std::size_t>(length) == link.size()) {
      link.resize(link.size() * 2);
    }
    if (length < 0) return ErrorResult();
    link.resize(static_cast<std::size_t>(length));
    // A relative link is read from the folder that holds it.
    if (link.empty() || link[0] != '/') link.insert(0, FolderOf(path));
    path = link;
  }
  target = path;
  return 0;
}

// The names of the extended attributes of fd, each ended by a NUL; 0, with
// none for a file system that keeps no such attributes, or the system's code.
std::uint32_t AttributeNames(int fd, std::string& names) {
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) {
      names.clear();
      return errno == ENOTSUP ? 0 : ErrorResult();
    }
    names.assign(static_cast<std::size_t>(size), '\0');
    if (size == 0) return 0;
    const ssize_t listed = ::flistxattr(fd, names.data(), names.size());
    if (listed >= 0) {
      names.resize(static_cast<std::size_t>(listed));
      return 0;
    }
    if (errno != ERANGE) return ErrorResult();  // ERANGE: the list grew meanwhile
  }
}

// Whether name is one of the NUL-ended names.
bool AmongNames(const std::string& names, const char* name) {
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
    if (std::strcmp(names.c_str() + at, name) == 0) return true;
  }
  return false;
}

// Gives to the extended attributes of from, and takes from it those that
// from lacks. The access control list is one of them
// (system.posix_acl_access), and so is one that a new file inherits from its
// folder's default list, which the old file may not have. 0, or the code of
// the first attribute that could not be given or taken (a security
// attribute that this process may not set).
std::uint32_t KeepExtendedAttributes(int from, int to) {
  std::string kept;
  std::string present;
  if (const std::uint32_t listed = AttributeNames(from, kept); listed != 0) return listed;
  if (const std::uint32_t listed = AttributeNames(to, present); listed != 0) return listed;
  for (std::size_t at = 0; at < present.size(); at += std::strlen(present.c_str() + at) + 1) {
    const char* name = present.c_str() + at;
    if (!AmongNames(kept, name) && ::fremovexattr(to, name) != 0 && errno != ENODATA)
      return ErrorResult();
  }
  std::string value;
  for (std::size_t at = 0; at < kept.size(); at += std::strlen(kept.c_str() + at) + 1) {
    const char* name = kept.c_str() + at;
    ssize_t size;
    while ((size = ::fgetxattr(from, name, nullptr, 0)) >= 0) {
      value.assign(static_cast<std::size_t>(size), '\0');
      const ssize_t got = ::fgetxattr(from, name, value.data(), value.size());
      if (got >= 0) {
        value.resize(static_cast<std::size_t>(got));
        break;
      }
      if (errno != ERANGE) return ErrorResult();  // ERANGE: the value grew meanwhile
    }
    if (size < 0) {
      if (errno == ENODATA) continue;  // taken away meanwhile
      return ErrorResult();
    }
    if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0) return ErrorResult();
  }
  return 0;
}

std::uint32_t PosixFileSystem::KeepAttributes(Handle from, Handle to) {
  const int source = Descriptor(from);
  const int target = Descriptor(to);
  struct stat info;
  struct stat mine;
  if (::fstat(source, &info) != 0 || ::fstat(target, &mine) != 0) return ErrorResult();
  std::uint32_t first = 0;  // the code of the first that could not be kept
  // The owner first, since a change of owner may clear the set-id bits. Only
  // a privileged process may give a file away; one that may not can still
  // give it any group that it belongs to, in a call of its own, since one
  // call for both fails whole.
  if (mine.st_uid != info.st_uid || mine.st_gid != info.st_gid) {
    if (::fchown(target, info.st_uid, info.st_gid) != 0) {
      first = ErrorResult();
      // Where that too is refused, the first code says enough.
      if (mine.st_gid != info.st_gid && ::fchown(target, static_cast<uid_t>(-1), info.st_gid) != 0) {
      }
    }
  }
  if (::fchmod(target, info.st_mode & 07777) != 0 && first == 0) first = ErrorResult();
  // The access list after the mode: setting the mode would change the
  // list's mask, and the list sets the mode's bits as the old file has them.
  if (const std::uint32_t kept = KeepExtendedAttributes(source, target); kept != 0 && first == 0) {
    first = kept;
  }
  return first;
}

std::uint32_t PosixFileSystem::Replace(const char* from, const char* to) {
  if (::rename(from, to) != 0) return ErrorResult();
  // The rename lives in the folder: flushed too, so that after a crash the
  // folder names the new file, not the old one that is gone. A folder that
  // cannot be flushed (some file systems refuse) still holds the rename.
  const std::string folder = FolderOf(to);
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return 0;
}

std::uint32_t PosixFileSystem::FolderNames(const char* folder, std::vector<std::string>& names) {
  names.clear();
  DIR* entries = ::opendir(*folder != '\0' ? folder : ".");
  if (entries == nullptr) return ErrorResult();
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(entries);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  const std::uint32_t result = errno != 0 ? ErrorResult() : 0;
  ::closedir(entries);
  return result;
}

void PosixFileSystem::LocalDate(int& year, int& month, int& day) {
  const std::time_t now = std::time(nullptr);
  struct tm local {};
  if (::localtime_r(&now, &local) == nullptr) {
    year = 1970;
    month = 1;
    day = 1;
    return;
  }
  year = local.tm_year + 1900;
  month = local.tm_mon + 1;
  day = local.tm_mday;
}

TFileSystem::Failure PosixFileSystem::KindOf(std::uint32_t error) const {
  switch (static_cast<int>(error)) {
    case ENOENT: return kNotFound;
    // flock refuses a held file with EWOULDBLOCK (EAGAIN on Linux), and Open
    // gives the same code for a record lock that stands in the way.
    case EWOULDBLOCK: return kHeldElsewhere;
    case EINTR: return kInterrupted;
    case EIO: return kIoFailure;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kNoSpace;  // EFBIG: beyond the process's file size limit
    case EISDIR: return kFolder;
    case EACCES:
    case EPERM: return kNoAccess;
    default: return kOtherFailure;
  }
}

std::uint32_t PosixFileSystem::ErrorOf(Failure kind) const {
  switch (kind) {
    case kNotFound: return ENOENT;
    case kHeldElsewhere: return EWOULDBLOCK;
    case kInterrupted: return EINTR;
    case kIoFailure: return EIO;
    case kNoSpace: return ENOSPC;
    case kFolder: return EISDIR;
    case kNoAccess: return EACCES;
    case kOtherFailure: break;
  }
  return EINVAL;
}

// The temporary files for the ending signals to remove: fixed buffers and
// flags, since a signal handler may neither allocate nor lock.
constexpr int kTemporarySlots = 8;
constexpr std::size_t kTemporaryNameBytes = 4096;
char temporaryNames[kTemporarySlots][kTemporaryNameBytes];
volatile std::sig_atomic_t temporaryInUse[kTemporarySlots];

extern "C" void RemoveTemporariesAndEnd(int signal) {
  for (int i = 0; i < kTemporarySlots; ++i) {
    if (temporaryInUse[i] != 0) ::unlink(temporaryNames[i]);
  }
  // The signal ends the process as it would have without the handler, so
  // that whoever started it sees the signal.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void RemoveTemporariesOnEndingSignals() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    // A signal that the starter had this process ignore stays ignored (a
    // program started with nohup keeps running after a hang-up).
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction remove {};
    remove.sa_handler = RemoveTemporariesAndEnd;
    sigemptyset(&remove.sa_mask);
    ::sigaction(signal, &remove, nullptr);
  }
}

int WatchTemporary(const char* name) {
  const std::size_t length = std::strlen(name);
  if (length >= kTemporaryNameBytes) return -1;
  for (int i = 0; i < kTemporarySlots; ++i) {
    if (temporaryInUse[i] != 0) continue;
    std::memcpy(temporaryNames[i], name, length + 1);
    temporaryInUse[i] = 1;
    return i;
  }
  return -1;
}

void UnwatchTemporary(int slot) {
  if (slot >= 0 && slot < kTemporarySlots) temporaryInUse[slot] = 0;
}

void IgnoreFileSizeLimitSignal() { std::signal(SIGXFSZ, SIG_IGN); }

TFileSystem& SystemFileSystem() {
  // Never destroyed: a stream closed by a static destructor still needs it.
  static PosixFileSystem* const system = new PosixFileSystem;
  return *system;
}
