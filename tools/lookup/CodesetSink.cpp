// The sink that writes a terminal's character set. Windows-1251 is a
// single-byte set, so a write may end anywhere: no character is ever split
// between two writes.
#include "tools/lookup/CodesetSink.h"

#include "tools/terminal/TextEncoding.h"

namespace {
constexpr std::size_t kBlockBytes = 1 << 16;
}  // namespace

CodesetSink::CodesetSink(TByteSink& out, const char* codeset)
    : out_(out), ok_set_(CodesetFormsOfWindows1251(codeset, forms_)) {}

CodesetSink::~CodesetSink() { Flush(); }

bool CodesetSink::Write(const void* data, std::uint32_t count) {
  if (!ok_set_) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::uint32_t i = 0; i < count; ++i) gathered_ += forms_[bytes[i]];
  if (gathered_.size() >= kBlockBytes) Flush();
  return ok_;
}

bool CodesetSink::Flush() {
  if (!ok_set_) return false;
  if (gathered_.empty()) return ok_;
  if (!out_.Write(gathered_.data(), static_cast<std::uint32_t>(gathered_.size()))) ok_ = false;
  gathered_.clear();
  return ok_;
}
