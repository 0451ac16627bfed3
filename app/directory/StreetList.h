// The street list file: street names, each followed by a NUL byte, back to
// back, shown in file order. The split keeps no state of its own.
#pragma once

#include <cstdint>
#include <functional>

// Calls add with each name of the bytes, in order, as a NUL-terminated text;
// two NULs in a row give an empty name. Reads only the size bytes given. A last
// name without its NUL is still added (as a terminated copy); no bytes give no
// name. Each text is valid only during its call of add.
void SplitStreets(const char* bytes, std::uint32_t size,
                  const std::function<void(const char* name)>& add);
