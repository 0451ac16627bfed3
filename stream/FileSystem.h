// The operating-system services beneath TStreamFile and TStreamDbf: file
// calls, the date, and the answers about the system's error codes, behind one
// small interface so that no portable code knows an error code's system. The
// system's own implementation lives in one file per system
// (FileSystemPosix.cpp, FileSystemWin32.cpp), the only file that includes
// system headers. A test may put another implementation in its place for a
// while (TFileSystemOverride), usually a TFileSystemWrapper that passes most
// calls on to the system and bends a few. Results are the system's error codes (0
// for success) or counts, never exceptions. Not thread-safe: the override is
// one setting for the whole process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/TString.h"

class TFileSystem {
 public:
  using Handle = std::intptr_t;
  static constexpr Handle kNoHandle = -1;

  // Kinds of failure that portable code and tests name without a system's
  // codes.
  enum Failure {
    kOtherFailure,   // none of the kinds below
    kNotFound,       // no file or folder of that name
    kHeldElsewhere,  // another open holds the file for exclusive use
    kInterrupted,    // a signal cut the call short before anything moved
                     // (POSIX; Windows file calls are never so cut short)
    kIoFailure,      // the device failed
    kNoSpace,        // the disk or the quota is full
    kFolder,         // a folder where a file was asked for
    kNoAccess,       // the permissions refuse it (a file that may not be
                     // written, a folder that takes no new file)
  };

  // What kind of file an open handle leads to.
  enum FileKind {
    kRegularFile,
    kFolderFile,  // a folder (a system that opens folders at all)
    kPipe,        // a pipe or FIFO
    kDevice,      // a character or block device
    kOtherFile,   // a socket or another special file
  };

  // Which file an open handle holds, whatever name reaches it: the volume
  // and the file's number on it (a device and an inode; a volume's serial
  // number and a file index), and how many names (hard links) it has.
  struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    std::uint32_t names = 0;
    bool operator==(const FileIdentity& other) const {
      return volume == other.volume && file == other.file;
    }
  };

  virtual ~TFileSystem() = default;

  // Opens name (UTF-8 on Windows; bytes as they are on POSIX systems) with
  // the access and disposition of TStreamFile::Open, for exclusive use: the
  // open fails when another open holds the file, or another program holds it
  // with a lock of the system's (on POSIX systems flock and record locks
  // alike; on Windows any open without sharing, and a locked range). With
  // TStreamFile::kShareRead in access (read access only, else the open is
  // refused as invalid) the file is held shared instead: other shared opens
  // succeed beside it, and it fails only against an exclusive hold or a
  // writer's (on POSIX systems LOCK_SH and a read lock; on Windows
  // FILE_SHARE_READ). With
  // disposition "create always" the file is created, or locked first and then
  // emptied; with "create new" it is created for its owner alone (mode 0600;
  // on Windows as the folder gives), and a name that exists, a link
  // included, is refused. Stores the handle, or kNoHandle on failure; returns 0 or the
  // system's error code. Opening takes several system calls and repeats an
  // interrupted one itself.
  virtual std::uint32_t Open(const char* name, std::uint32_t access, std::uint32_t disposition,
                             Handle& handle) = 0;
  virtual void Close(Handle handle) = 0;
  // One system call each, never repeated: the bytes moved (0 at the end of
  // the file), or -1 with error set to the system's code. An interrupted
  // call gives -1 with an error of the kind kInterrupted; the caller repeats.
  virtual std::int64_t Read(Handle handle, void* buffer, std::uint32_t count, std::uint32_t& error) = 0;
  virtual std::int64_t Write(Handle handle, const void* buffer, std::uint32_t count,
                             std::uint32_t& error) = 0;
  // Reads like Read, but at offset from the file's start, and may be called
  // from several threads at once on one handle: the bytes moved (0 at or
  // beyond the end), or -1 with error set. Whether the position that Read
  // and Seek use moves is the system's affair (it does on Windows), so a
  // caller that mixes the two seeks before its next Read.
  virtual std::int64_t ReadAt(Handle handle, void* buffer, std::uint32_t count, std::uint64_t offset,
                              std::uint32_t& error) = 0;
  // The new position, or -1 with error set. origin: 0 start, 1 current, 2 end.
  virtual std::int64_t Seek(Handle handle, std::int64_t offset, std::uint32_t origin,
                            std::uint32_t& error) = 0;
  // The size, or -1 with error set.
  virtual std::int64_t Size(Handle handle, std::uint32_t& error) = 0;
  // The kind of the file that handle leads to, or kOtherFile with error set
  // when the system cannot say.
  virtual FileKind KindOfFile(Handle handle, std::uint32_t& error) = 0;
  // Who the file that handle holds open is; 0 or the system's code.
  virtual std::uint32_t IdentityOf(Handle handle, FileIdentity& identity) = 0;
  // Who the file that name leads to now is, its links followed, whoever
  // holds it open; 0 or the system's code (of the kind kNotFound when no
  // file has the name).
  virtual std::uint32_t IdentityOfName(const char* name, FileIdentity& identity) = 0;
  // Makes the file end at the current position; 0 or the system's code.
  virtual std::uint32_t SetEnd(Handle handle) = 0;
  // Brings the written bytes to the device; 0 or the system's code (an
  // interruption is of the kind kInterrupted, and the caller repeats).
  virtual std::uint32_t Flush(Handle handle) = 0;

  // The calls by name that replacing a file needs (TFileReplacement).
  // Follows name through symbolic links to the file that a write of name
  // reaches, also one that does not exist yet (a link that dangles); a name
  // that is no link is its own target. 0 with target set, or the system's
  // code (a circle of links). A system without links (Windows) gives name.
  virtual std::uint32_t LinkTarget(const char* name, std::string& target) = 0;
  // Gives the file that to holds open what the file that from holds open is
  // besides its bytes: the owner, the group, the permissions, the access
  // control list and the extended attributes (and takes from it those that
  // from lacks), as far as the system keeps them on a file rather than
  // giving them through Replace. 0 when every one of them is kept; otherwise
  // the system's code of the first that could not be (an owner that this
  // process may not give a file: it is then given the group on its own
  // where it may), after keeping what it could. The caller that must keep
  // them all then writes into the old file instead (TFileReplacement).
  virtual std::uint32_t KeepAttributes(Handle from, Handle to) = 0;
  // Puts the file named from in the place of the file named to in one step,
  // so that to names the old file or the new one whole, never a part, and
  // brings the change to the disk; 0 or the system's code. from and to lie
  // in the same folder.
  virtual std::uint32_t Replace(const char* from, const char* to) = 0;
  // Whether Replace can put a file in the place of one that an open holds
  // (POSIX systems); where not (Windows), the holder must let go first.
  virtual bool ReplacesHeldFiles() const = 0;
  // Removes the file name; 0 or the system's code.
  virtual std::uint32_t Remove(const char* name) = 0;
  // The names of the entries of folder ("" is the current one), without
  // "." and ".."; 0 or the system's code.
  virtual std::uint32_t FolderNames(const char* folder, std::vector<std::string>& names) = 0;
  // The folder for the user's temporary files (TMPDIR, else /tmp; the
  // user's temporary folder of Windows), with a separator at its end; 0 or
  // the system's code.
  virtual std::uint32_t TemporaryFolder(std::string& folder) = 0;
  // This process's number, which no other running process has.
  virtual std::uint32_t ProcessNumber() = 0;

  // Today's date in the local time zone: year (e.g. 2024), month 1 to 12, day
  // 1 to 31. It lives here because the clock is a system service too.
  virtual void LocalDate(int& year, int& month, int& day) = 0;

  // The kind of a nonzero error code of this system.
  virtual Failure KindOf(std::uint32_t error) const = 0;
  // One error code of this system of kind (not kOtherFailure), so that a test
  // can stage a failure without naming the system's codes.
  virtual std::uint32_t ErrorOf(Failure kind) const = 0;
  // The system's own description of error, one line in the language and
  // encoding that the system gives, without a full stop.
  virtual TString ErrorText(std::uint32_t error) const = 0;
};

// The system's file system; it lives as long as the process.
TFileSystem& SystemFileSystem();
// The file system that the streams use at each call: the system's, unless an
// override stands in for it.
TFileSystem& CurrentFileSystem();

// The signals of the process that concern its files, set once by a program's
// main; they do not pass through an override. On a system without such
// signals (Windows: only an interrupt and a termination) they do what applies.
//
// Makes an interrupt, a termination and a hang-up remove the files named by
// WatchTemporary before the signal ends the process as it would have.
void RemoveTemporariesOnEndingSignals();
// Names a temporary file for those signals to remove; returns its slot, or
// -1 when every slot is taken (the file is then left to the next sweep).
// A name of a signal handler lives in a fixed buffer: a handler may neither
// allocate nor lock.
int WatchTemporary(const char* name);
// Forgets the file of slot (from WatchTemporary; -1 does nothing).
void UnwatchTemporary(int slot);
// Ignores the signal of the file size limit (SIGXFSZ), so that a write beyond
// the limit fails with an error that the program reports (EFBIG, a full
// disk's kind) instead of ending the process unannounced.
void IgnoreFileSizeLimitSignal();

// While it exists, every stream call goes to replacement (which it borrows);
// the one in use before comes back when it ends. Overrides nest.
class TFileSystemOverride {
 public:
  explicit TFileSystemOverride(TFileSystem& replacement);
  ~TFileSystemOverride();
  TFileSystemOverride(const TFileSystemOverride&) = delete;
  TFileSystemOverride& operator=(const TFileSystemOverride&) = delete;

 private:
  TFileSystem* previous_;
};

// A file system that passes every call on to target (borrowed; by default the
// system's). Derive from it and override the calls to bend.
class TFileSystemWrapper : public TFileSystem {
 public:
  explicit TFileSystemWrapper(TFileSystem& target = SystemFileSystem()) : target_(target) {}

  std::uint32_t Open(const char* name, std::uint32_t access, std::uint32_t disposition,
                     Handle& handle) override {
    return target_.Open(name, access, disposition, handle);
  }
  void Close(Handle handle) override { target_.Close(handle); }
  std::int64_t Read(Handle handle, void* buffer, std::uint32_t count, std::uint32_t& error) override {
    return target_.Read(handle, buffer, count, error);
  }
  std::int64_t Write(Handle handle, const void* buffer, std::uint32_t count,
                     std::uint32_t& error) override {
    return target_.Write(handle, buffer, count, error);
  }
  std::int64_t ReadAt(Handle handle, void* buffer, std::uint32_t count, std::uint64_t offset,
                      std::uint32_t& error) override {
    return target_.ReadAt(handle, buffer, count, offset, error);
  }
  std::int64_t Seek(Handle handle, std::int64_t offset, std::uint32_t origin,
                    std::uint32_t& error) override {
    return target_.Seek(handle, offset, origin, error);
  }
  std::int64_t Size(Handle handle, std::uint32_t& error) override { return target_.Size(handle, error); }
  FileKind KindOfFile(Handle handle, std::uint32_t& error) override {
    return target_.KindOfFile(handle, error);
  }
  std::uint32_t IdentityOf(Handle handle, FileIdentity& identity) override {
    return target_.IdentityOf(handle, identity);
  }
  std::uint32_t IdentityOfName(const char* name, FileIdentity& identity) override {
    return target_.IdentityOfName(name, identity);
  }
  std::uint32_t SetEnd(Handle handle) override { return target_.SetEnd(handle); }
  std::uint32_t Flush(Handle handle) override { return target_.Flush(handle); }
  std::uint32_t LinkTarget(const char* name, std::string& target) override {
    return target_.LinkTarget(name, target);
  }
  std::uint32_t KeepAttributes(Handle from, Handle to) override {
    return target_.KeepAttributes(from, to);
  }
  std::uint32_t Replace(const char* from, const char* to) override { return target_.Replace(from, to); }
  bool ReplacesHeldFiles() const override { return target_.ReplacesHeldFiles(); }
  std::uint32_t Remove(const char* name) override { return target_.Remove(name); }
  std::uint32_t FolderNames(const char* folder, std::vector<std::string>& names) override {
    return target_.FolderNames(folder, names);
  }
  std::uint32_t TemporaryFolder(std::string& folder) override { return target_.TemporaryFolder(folder); }
  std::uint32_t ProcessNumber() override { return target_.ProcessNumber(); }
  void LocalDate(int& year, int& month, int& day) override { target_.LocalDate(year, month, day); }
  Failure KindOf(std::uint32_t error) const override { return target_.KindOf(error); }
  std::uint32_t ErrorOf(Failure kind) const override { return target_.ErrorOf(kind); }
  TString ErrorText(std::uint32_t error) const override { return target_.ErrorText(error); }

  TFileSystem& Target() const { return target_; }

 private:
  TFileSystem& target_;
};
