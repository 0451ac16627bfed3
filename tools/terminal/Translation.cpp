// The substitution of values into translated texts, the same on every
// system.
#include "tools/terminal/Translation.h"

std::string Substituted(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string out;
  const std::string_view* value = values.begin();
  std::size_t start = 0;
  for (std::size_t at = text.find("%s"); at != std::string_view::npos; at = text.find("%s", start)) {
    out.append(text.substr(start, at - start));
    if (value != values.end()) {
      out.append(*value++);
    } else {
      out.append("%s");
    }
    start = at + 2;
  }
  out.append(text.substr(start));
  return out;
}
