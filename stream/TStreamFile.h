// TStreamFile: a byte stream over one operating-system file, with no buffer of
// its own: each operation is one system call (Read and Write continue a
// partial or interrupted transfer until all bytes moved, end of file or an
// error). The object owns its handle and holds the file for exclusive use
// while it is open: every other open of the same file, from this process or
// another, fails, and a file that another program holds with a lock of
// either kind (flock, or a record lock of fcntl or lockf) is not opened
// (advisory locks: programs that take no lock are not held off, and on
// network file systems they are only as good as their lock emulation). A
// shared open (OpenShared) holds the file with other shared readers instead:
// they open side by side, and every exclusive open and every writer is
// refused while one of them lasts. It remembers the system's error of its last operation, so that
// a caller can say why something failed without knowing the system's codes.
// The calls go to CurrentFileSystem(). Not thread-safe.
#pragma once

#include <cstdint>

#include "core/TString.h"

class TStreamFile {
 public:
  // Access rights and dispositions of Open.
  static constexpr std::uint32_t kGenericRead = 0x80000000u;
  static constexpr std::uint32_t kGenericWrite = 0x40000000u;
  // With kGenericRead alone: the file is held together with other shared
  // readers instead of alone (FILE_SHARE_READ; a read lock and LOCK_SH).
  static constexpr std::uint32_t kShareRead = 0x00000001u;
  static constexpr std::uint32_t kCreateNew = 1;
  static constexpr std::uint32_t kCreateAlways = 2;
  static constexpr std::uint32_t kOpenExisting = 3;
  // Seek origins.
  static constexpr std::uint32_t kFromBegin = 0;
  static constexpr std::uint32_t kFromCurrent = 1;
  // The position Seek gives when the system refuses to move.
  static constexpr std::uint64_t kInvalidPosition = 0xFFFFFFFFu;
  // The Handle of a closed stream.
  static constexpr std::intptr_t kInvalidHandle = -1;

  TStreamFile() = default;
  // Closes the file if it is open. Deliberately not virtual: no stream is
  // ever deleted through a pointer to this base.
  ~TStreamFile();
  TStreamFile(const TStreamFile&) = delete;
  TStreamFile& operator=(const TStreamFile&) = delete;

  // The seven stream operations, virtual so that a stream built on this one
  // can take any of them over (TStreamDbf uses them as they are).
  // 0 when all count bytes were written, 1 otherwise.
  virtual int Write(const void* buffer, std::uint32_t count);
  // 0 when count bytes were read, 1 otherwise (end of file or an error); the
  // rest of the buffer keeps what it held.
  virtual int Read(void* buffer, std::uint32_t count);
  // Bytes from the position to the end of the file, at most 65,535; 0 when
  // the position lies at or beyond the end.
  virtual std::uint32_t Available();
  // Nonzero when the flush succeeded, 0 when it failed.
  virtual int Flush();
  // The file's size; 0 when the stream is closed.
  virtual std::uint64_t GetSize();
  // Cuts or extends the file to size and keeps the position. The result says
  // nothing: false whatever happened, since the one caller, the table writing
  // its header back as it closes, has no one to tell; a caller that must know
  // asks LastError.
  virtual bool SetSize(std::uint64_t size);
  // Moves by offset from origin (kFromBegin or kFromCurrent) and returns the
  // new position, the full 64-bit one, or kInvalidPosition when refused.
  virtual std::uint64_t Seek(std::int64_t offset, std::uint32_t origin);

  // The opens give 0 on success, otherwise the system's error code (nonzero);
  // an open stream is closed first, whatever becomes of the new open.
  std::uint32_t Open(TString name, std::uint32_t access, std::uint32_t disposition);
  std::uint32_t OpenRead(const TString& name);  // existing file, read only
  // Existing file, read only, held with other shared readers: refused while
  // an exclusive open or a writer holds the file, and refusing them.
  std::uint32_t OpenShared(const TString& name);
  std::uint32_t OpenUpdate(const TString& name);  // existing file, read and write
  // Creates the file or empties an existing one, read and write. The file is
  // locked before it is emptied, so a file held elsewhere stays whole.
  std::uint32_t OpenCreate(const TString& name);
  // Creates a new file that only its owner may read and write, read and
  // write; a name that exists already, also as a link, is refused, so that a
  // name that another user could guess (in a folder that everyone writes)
  // never leads the bytes elsewhere.
  std::uint32_t OpenNew(const TString& name);
  bool IsOpen() const { return Handle != kInvalidHandle; }
  void Close();

  std::uint64_t SeekTo(std::int64_t offset) { return Seek(offset, kFromBegin); }
  std::uint64_t SeekBy(std::int64_t offset) { return Seek(offset, kFromCurrent); }

  // Reads up to count bytes, continuing partial transfers, and returns how
  // many arrived: fewer only at the end of the file or on an error (LastError
  // tells which).
  std::uint32_t ReadUpTo(void* buffer, std::uint32_t count);

  // The system's error code of the last operation, 0 when it succeeded or
  // ended early without an error from the system (a Read that met the end
  // of the file, a Write that the system stopped taking without one). Every
  // operation sets it except IsOpen, Close and the questions below, which
  // leave it as it was, so the reason of a failed open or read can still be
  // asked after the stream was closed. A composite operation (Available,
  // SetSize) keeps the first error of its steps; GetSize of a closed stream
  // sets 0.
  std::uint32_t LastError() const { return last_error_; }
  // Whether the last operation failed because another open holds the file
  // (another program, or another stream of this one).
  bool IsHeldElsewhere() const;
  // The reason of the last operation's failure in words, for a person:
  // ErrorText(LastError()).
  TString ErrorText() const;
  // The words for error, a code of the system: "it is held by another
  // program" for a file held elsewhere, otherwise the system's own text; an
  // empty text for 0.
  static TString ErrorText(std::uint32_t error);

  std::intptr_t Handle = kInvalidHandle;

 private:
  std::uint32_t last_error_ = 0;
};
