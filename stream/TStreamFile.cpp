// The portable part of the file stream: result senses, continued and repeated
// transfers, the last error and the composite operations, over the calls of
// the current file system.
#include "stream/TStreamFile.h"

#include "stream/FileSystem.h"

static_assert(TStreamFile::kInvalidHandle == TFileSystem::kNoHandle,
              "a failed open must leave the stream closed");

namespace {

// One transfer loop for both directions: moves count bytes through transfer
// (a read or a write of the file system), going on after a partial transfer
// and repeating an interrupted one, until all bytes moved, the system moved
// none (the end of the file) or it failed. Returns the bytes moved and sets
// error (0 unless the system failed).
template <typename Transfer>
std::uint32_t TransferAll(std::uint32_t count, std::uint32_t& error, Transfer transfer) {
  TFileSystem& system = CurrentFileSystem();
  error = 0;
  std::uint32_t done = 0;
  while (done < count) {
    std::uint32_t failure = 0;
    const std::int64_t moved = transfer(system, done, count - done, failure);
    if (moved < 0) {
      if (system.KindOf(failure) == TFileSystem::kInterrupted) continue;
      error = failure;
      break;
    }
    if (moved == 0) break;
    // Never more than was asked, whatever a file system claims.
    done += moved > count - done ? count - done : static_cast<std::uint32_t>(moved);
  }
  return done;
}

}  // namespace

TStreamFile::~TStreamFile() { Close(); }

std::uint32_t TStreamFile::Open(TString name, std::uint32_t access, std::uint32_t disposition) {
  // The old handle goes whatever becomes of the new open.
  Close();
  last_error_ = CurrentFileSystem().Open(name.Data(), access, disposition, Handle);
  return last_error_;
}

std::uint32_t TStreamFile::OpenRead(const TString& name) {
  return Open(name, kGenericRead, kOpenExisting);
}

std::uint32_t TStreamFile::OpenShared(const TString& name) {
  return Open(name, kGenericRead | kShareRead, kOpenExisting);
}

std::uint32_t TStreamFile::OpenUpdate(const TString& name) {
  return Open(name, kGenericRead | kGenericWrite, kOpenExisting);
}

std::uint32_t TStreamFile::OpenCreate(const TString& name) {
  return Open(name, kGenericRead | kGenericWrite, kCreateAlways);
}

std::uint32_t TStreamFile::OpenNew(const TString& name) {
  return Open(name, kGenericRead | kGenericWrite, kCreateNew);
}

void TStreamFile::Close() {
  if (!IsOpen()) return;
  CurrentFileSystem().Close(Handle);
  Handle = kInvalidHandle;
}

int TStreamFile::Write(const void* buffer, std::uint32_t count) {
  // A system may take fewer bytes than asked without an error (a signal, a
  // pipe); the contract is all bytes or 1, so the rest is sent again.
  const char* bytes = static_cast<const char*>(buffer);
  const std::intptr_t handle = Handle;
  const std::uint32_t done = TransferAll(
      count, last_error_,
      [bytes, handle](TFileSystem& system, std::uint32_t at, std::uint32_t rest, std::uint32_t& error) {
        return system.Write(handle, bytes + at, rest, error);
      });
  return done == count ? 0 : 1;
}

int TStreamFile::Read(void* buffer, std::uint32_t count) {
  return ReadUpTo(buffer, count) == count ? 0 : 1;
}

std::uint32_t TStreamFile::ReadUpTo(void* buffer, std::uint32_t count) {
  char* bytes = static_cast<char*>(buffer);
  const std::intptr_t handle = Handle;
  return TransferAll(
      count, last_error_,
      [bytes, handle](TFileSystem& system, std::uint32_t at, std::uint32_t rest, std::uint32_t& error) {
        return system.Read(handle, bytes + at, rest, error);
      });
}

std::uint32_t TStreamFile::Available() {
  const std::uint64_t size = GetSize();
  const std::uint32_t sizeError = last_error_;
  const std::uint64_t position = SeekBy(0);
  if (sizeError != 0) last_error_ = sizeError;
  if (position >= size) return 0;
  const std::uint64_t rest = size - position;
  return rest >= 0x10000u ? 0xFFFFu : static_cast<std::uint32_t>(rest);
}

int TStreamFile::Flush() {
  TFileSystem& system = CurrentFileSystem();
  do {
    last_error_ = system.Flush(Handle);
  } while (last_error_ != 0 && system.KindOf(last_error_) == TFileSystem::kInterrupted);
  return last_error_ == 0 ? 1 : 0;
}

std::uint64_t TStreamFile::GetSize() {
  last_error_ = 0;
  if (!IsOpen()) return 0;
  const std::int64_t size = CurrentFileSystem().Size(Handle, last_error_);
  return size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

bool TStreamFile::SetSize(std::uint64_t size) {
  const std::uint64_t saved = SeekBy(0);
  std::uint32_t firstError = last_error_;
  // The end is set only where the seek arrived: a refused seek would
  // otherwise cut the file at whatever the position happened to be.
  if (SeekTo(static_cast<std::int64_t>(size)) == size) {
    const std::uint32_t cut = CurrentFileSystem().SetEnd(Handle);
    if (firstError == 0) firstError = cut;
  } else if (firstError == 0) {
    firstError = last_error_;
  }
  SeekTo(static_cast<std::int64_t>(saved));
  if (firstError != 0) last_error_ = firstError;
  return false;
}

std::uint64_t TStreamFile::Seek(std::int64_t offset, std::uint32_t origin) {
  // The full 64-bit offset goes to the system: cutting it to a signed 32-bit
  // distance would put every position from 2 GiB on in the wrong place.
  last_error_ = 0;
  const std::int64_t position = CurrentFileSystem().Seek(Handle, offset, origin, last_error_);
  return position < 0 ? kInvalidPosition : static_cast<std::uint64_t>(position);
}

bool TStreamFile::IsHeldElsewhere() const {
  return last_error_ != 0 && CurrentFileSystem().KindOf(last_error_) == TFileSystem::kHeldElsewhere;
}

TString TStreamFile::ErrorText() const { return ErrorText(last_error_); }

TString TStreamFile::ErrorText(std::uint32_t error) {
  if (error == 0) return TString();
  TFileSystem& system = CurrentFileSystem();
  // The system's words for a held file speak of a lock or of trying again,
  // which tells a person nothing about what to do.
  if (system.KindOf(error) == TFileSystem::kHeldElsewhere) {
    return TString("it is held by another program");
  }
  return system.ErrorText(error);
}
