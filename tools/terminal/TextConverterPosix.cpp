// The text converter of POSIX systems: the C library's iconv, which knows the
// character sets by the names that the locale gives them.
#include <iconv.h>
#include <cerrno>

#include "tools/terminal/TextEncoding.h"

struct TextConverter::Conversion {
  iconv_t descriptor;
};

TextConverter::TextConverter(const char* from, const char* to) : conversion_(nullptr) {
  const iconv_t descriptor = iconv_open(to, from);
  if (descriptor != reinterpret_cast<iconv_t>(-1)) conversion_ = new Conversion{descriptor};
}

TextConverter::~TextConverter() {
  if (conversion_ == nullptr) return;
  iconv_close(conversion_->descriptor);
  delete conversion_;
}

bool TextConverter::Ok() const { return conversion_ != nullptr; }

bool TextConverter::Convert(std::string_view input, std::string& output, std::size_t& failed_at) {
  failed_at = 0;
  if (!Ok()) return false;
  const iconv_t cd = conversion_->descriptor;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state

  // One pass over input with one buffer. A character of the sets used here
  // takes at most four bytes in either direction, so the first size nearly
  // always suffices; E2BIG grows the room.
  char* in = const_cast<char*>(input.data());
  std::size_t in_left = input.size();
  std::string buffer(input.size() * 4 + 16, '\0');
  std::size_t used = 0;
  bool flushing = false;
  for (;;) {
    char* out = buffer.data() + used;
    std::size_t out_left = buffer.size() - used;
    const std::size_t result = flushing ? iconv(cd, nullptr, nullptr, &out, &out_left)
                                        : iconv(cd, &in, &in_left, &out, &out_left);
    const int error = errno;
    used = buffer.size() - out_left;
    if (result != static_cast<std::size_t>(-1)) {
      if (flushing) break;
      flushing = true;  // a stateful encoding may still owe its closing bytes
      continue;
    }
    if (error == E2BIG) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    // EILSEQ (invalid, or no form in the target) or EINVAL (a sequence cut
    // short), at the byte at in.
    output.append(buffer.data(), used);
    failed_at = input.size() - in_left;
    return false;
  }
  output.append(buffer.data(), used);
  return true;
}
