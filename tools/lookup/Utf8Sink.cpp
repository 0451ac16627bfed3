// The converting byte sink. Windows-1251 is a single-byte set, so a write may
// end anywhere: no character is ever split between two writes.
#include "tools/lookup/Utf8Sink.h"

#include <string_view>

#include "core/Windows1251.h"

namespace {
// What is gathered before it is handed on, and the most bytes converted in
// one go: their UTF-8 form fills the rest of the room.
constexpr std::size_t kBlockBytes = 1 << 16;
constexpr std::size_t kPieceBytes = 1 << 12;
constexpr std::size_t kRoomBytes = kBlockBytes + 3 * kPieceBytes;
}  // namespace

Utf8Sink::Utf8Sink(TByteSink& out) : out_(out), room_(std::make_unique<char[]>(kRoomBytes)) {}

Utf8Sink::~Utf8Sink() { Flush(); }

bool Utf8Sink::Write(const void* data, std::uint32_t count) {
  std::string_view bytes(static_cast<const char*>(data), count);
  while (!bytes.empty()) {
    const std::string_view piece = bytes.substr(0, kPieceBytes);
    bytes.remove_prefix(piece.size());
    gathered_ = static_cast<std::size_t>(Windows1251ToUtf8(piece, room_.get() + gathered_) - room_.get());
    if (gathered_ >= kBlockBytes) Flush();
  }
  return ok_;
}

bool Utf8Sink::Flush() {
  if (gathered_ == 0) return ok_;
  if (!out_.Write(room_.get(), static_cast<std::uint32_t>(gathered_))) ok_ = false;
  gathered_ = 0;
  return ok_;
}
