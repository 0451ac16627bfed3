// The split of the street list file into names.
#include "directory/StreetList.h"

#include <cstring>

#include "core/Bytes.h"
#include "core/TString.h"

void SplitStreets(const char* bytes, std::uint32_t size,
                  const std::function<void(const char* name)>& add) {
  std::uint32_t position = 0;
  while (position < size) {
    const char* name = bytes + position;
    const std::uint32_t rest = size - position;
    // The NUL is looked for only among the bytes given, never beyond them.
    const void* end = std::memchr(name, '\0', rest);
    if (end == nullptr) {
      // A last name without its NUL: handed on as a terminated copy, since
      // the bytes themselves end without one.
      TString last;
      last.SetLength(rest, ' ');
      CopyBytes(last.Data(), name, rest);
      add(last.Data());
      return;
    }
    add(name);
    position += static_cast<std::uint32_t>(static_cast<const char*>(end) - name) + 1;
  }
}

std::string_view StreetEntries(std::string& bytes) {
  if (!bytes.empty() && bytes.back() != '\0') bytes.push_back('\0');
  return bytes;
}
