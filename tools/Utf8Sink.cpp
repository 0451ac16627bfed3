// The converting byte sink. Windows-1251 is a single-byte set, so a block may
// end anywhere: no character is ever split between two blocks.
#include "Utf8Sink.h"

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr std::size_t kBlockBytes = 1 << 16;
}  // namespace

Utf8Sink::Utf8Sink(TByteSink& out) : out_(out), converter_(kDirectoryCodeset, "UTF-8") {}

Utf8Sink::~Utf8Sink() { Flush(); }

bool Utf8Sink::Write(const void* data, std::uint32_t count) {
  gathered_.append(static_cast<const char*>(data), count);
  if (gathered_.size() >= kBlockBytes) Flush();
  return ok_;
}

bool Utf8Sink::Flush() {
  if (gathered_.empty()) return ok_;
  converted_.clear();
  if (!converter_.ConvertReplacing(gathered_, converted_, kReplacement) ||
      !out_.Write(converted_.data(), static_cast<std::uint32_t>(converted_.size()))) {
    ok_ = false;
  }
  gathered_.clear();
  return ok_;
}
