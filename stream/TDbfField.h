// One field of a dBase table, as its descriptor gives it.
#pragma once

#include <cstdint>

#include "core/TString.h"

struct TDbfField {
  static constexpr std::uint32_t kCharacter = 'C';

  TString Name;              // descriptor bytes up to the first NUL, trimmed
  std::uint32_t Type = 0;    // the type letter, 67 ('C') for character fields
  std::uint32_t Offset = 0;  // first byte within the record; the flag is at 0
  std::uint32_t Width = 0;   // length in bytes, 0 to 255
};
