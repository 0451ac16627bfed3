// The portable part of the file stream: result senses, continued transfers and
// the composite operations, over the system calls of FileSystem.
#include "TStreamFile.h"

#include "FileSystem.h"

static_assert(TStreamFile::kInvalidHandle == FileSystem::kNoHandle,
              "a failed open must leave the stream closed");

TStreamFile::~TStreamFile() { Close(); }

std::uint32_t TStreamFile::Open(TString name, std::uint32_t access,
                                std::uint32_t disposition) {
  // The old handle goes whatever becomes of the new open.
  Close();
  return FileSystem::OpenFile(name.Data(), access, disposition, Handle);
}

std::uint32_t TStreamFile::OpenRead(const TString& name) {
  return Open(name, kGenericRead, kOpenExisting);
}

std::uint32_t TStreamFile::OpenUpdate(const TString& name) {
  return Open(name, kGenericRead | kGenericWrite, kOpenExisting);
}

std::uint32_t TStreamFile::OpenCreate(const TString& name) {
  return Open(name, kGenericRead | kGenericWrite, kCreateAlways);
}

void TStreamFile::Close() {
  if (!IsOpen()) return;
  FileSystem::CloseFile(Handle);
  Handle = kInvalidHandle;
}

int TStreamFile::Write(const void* buffer, std::uint32_t count) {
  // A system may take fewer bytes than asked without an error (a signal, a
  // pipe); the contract is all bytes or 1, so the rest is sent again.
  const char* bytes = static_cast<const char*>(buffer);
  std::uint32_t done = 0;
  while (done < count) {
    const std::int64_t moved = FileSystem::WriteFile(Handle, bytes + done, count - done);
    if (moved <= 0) break;
    done += static_cast<std::uint32_t>(moved);
  }
  return done == count ? 0 : 1;
}

int TStreamFile::Read(void* buffer, std::uint32_t count) {
  return ReadUpTo(buffer, count) == count ? 0 : 1;
}

std::uint32_t TStreamFile::ReadUpTo(void* buffer, std::uint32_t count) {
  char* bytes = static_cast<char*>(buffer);
  std::uint32_t done = 0;
  while (done < count) {
    const std::int64_t moved = FileSystem::ReadFile(Handle, bytes + done, count - done);
    if (moved <= 0) break;  // end of file or an error
    done += static_cast<std::uint32_t>(moved);
  }
  return done;
}

std::uint32_t TStreamFile::Available() {
  const std::uint64_t size = GetSize();
  const std::uint64_t position = SeekBy(0);
  if (position >= size) return 0;
  const std::uint64_t rest = size - position;
  return rest >= 0x10000u ? 0xFFFFu : static_cast<std::uint32_t>(rest);
}

int TStreamFile::Flush() { return FileSystem::FlushFile(Handle) ? 1 : 0; }

std::uint64_t TStreamFile::GetSize() {
  if (!IsOpen()) return 0;
  const std::int64_t size = FileSystem::FileSize(Handle);
  return size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

bool TStreamFile::SetSize(std::uint64_t size) {
  const std::uint64_t saved = SeekBy(0);
  // The end is set only where the seek arrived: a refused seek would
  // otherwise cut the file at whatever the position happened to be.
  if (SeekTo(static_cast<std::int64_t>(size)) == size) FileSystem::SetEndOfFile(Handle);
  SeekTo(static_cast<std::int64_t>(saved));
  return false;
}

std::uint64_t TStreamFile::Seek(std::int64_t offset, std::uint32_t origin) {
  // The full 64-bit offset goes to the system: cutting it to a signed 32-bit
  // distance would put every position from 2 GiB on in the wrong place.
  const std::int64_t position = FileSystem::SeekFile(Handle, offset, origin);
  return position < 0 ? kInvalidPosition : static_cast<std::uint64_t>(position);
}
