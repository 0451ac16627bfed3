// The case fold of the code page: every byte of a directory text mapped to
// one byte, so that texts which differ only in the case of their letters, or
// in «ё» for «е», fold to the same bytes. Latin and Cyrillic capitals fold to
// their small letters, «Ё», «ё» and «Е» to «е»; every other byte stays as it
// is. No locale is consulted: the table is the code page's own. A constant
// table: thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The folded byte of each byte, indexed by the byte (0 to 255). Folding
// twice gives what folding once gives, and NUL and ASCII that is not a
// letter stay as they are.
extern const std::array<std::uint8_t, 256> kWindows1251Fold;

// bytes with each byte replaced by its folded byte.
std::string FoldedWindows1251(const std::string& bytes);
