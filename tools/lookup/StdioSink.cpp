// The byte sink over a stdio stream.
#include "tools/lookup/StdioSink.h"

#include <cerrno>
#include <string_view>

#include "tools/terminal/Terminal.h"

namespace {

// The bytes at the end of UTF-8 text that start a character without its end.
std::size_t CutCharacter(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a trail byte: look further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

}  // namespace

StdioSink::StdioSink(std::FILE* stream) : stream_(stream), characters_(TakesCharacters(stream)) {}

bool StdioSink::Write(const void* data, std::uint32_t count) {
  errno = 0;
  if (characters_) {
    pending_.append(static_cast<const char*>(data), count);
    const std::size_t whole = pending_.size() - CutCharacter(pending_);
    // A terminal that takes characters takes them whatever the codeset.
    const bool written = WriteText(stream_, std::string_view(pending_).substr(0, whole), "UTF-8");
    pending_.erase(0, whole);
    return written || Failed();
  }
  if (count == 0 || std::fwrite(data, 1, count, stream_) == count) return true;
  return Failed();
}

bool StdioSink::Flush() {
  // A character still cut short at the end is no text: shown as it is.
  if (characters_ && !pending_.empty()) {
    const bool written = WriteText(stream_, pending_, "UTF-8");
    pending_.clear();
    if (!written) return Failed();
  }
  errno = 0;
  if (std::fflush(stream_) == 0 && !std::ferror(stream_)) return true;
  return Failed();
}

bool StdioSink::Failed() {
  // Taken at once: the calls after the failure may change errno.
  if (error_ == 0) error_ = errno;
  return false;
}
