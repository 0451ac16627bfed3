// The converting byte sink. Windows-1251 is a single-byte set, so a write may
// end anywhere: no character is ever split between two writes.
#include "Utf8Sink.h"

#include <string_view>

#include "Windows1251.h"

namespace {
constexpr std::size_t kBlockBytes = 1 << 16;
}  // namespace

Utf8Sink::Utf8Sink(TByteSink& out) : out_(out) {}

Utf8Sink::~Utf8Sink() { Flush(); }

bool Utf8Sink::Write(const void* data, std::uint32_t count) {
  AppendWindows1251AsUtf8(std::string_view(static_cast<const char*>(data), count), gathered_);
  if (gathered_.size() >= kBlockBytes) Flush();
  return ok_;
}

bool Utf8Sink::Flush() {
  if (gathered_.empty()) return ok_;
  if (!out_.Write(gathered_.data(), static_cast<std::uint32_t>(gathered_.size()))) ok_ = false;
  gathered_.clear();
  return ok_;
}
