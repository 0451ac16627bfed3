// Number-to-text conversions: decimal and upper-case hexadecimal text of
// integers, and decimal text of doubles, each a new TString. No prefix, no
// leading zeros, no grouping, no plus sign; negative values are "-" and the
// digits of the magnitude. The digits come from DigitStrings, built during
// static initialisation and destroyed at exit; do not convert before or after.
#pragma once

#include <cstdint>

#include "core/TString.h"

// "0" to "9", then "A" to "F".
extern TString DigitStrings[16];

TString DecString(std::uint32_t value);
TString DecString(std::int32_t value);
// Integer part and at most twelve fraction digits; no digit before the point
// for a magnitude below 1 (".5"). A value that shows no digit is "0";
// infinities are "Infinity" and "-Infinity", NaN is "NaN".
TString DecString(double value);
TString HexString(std::int32_t value);
TString HexString(std::uint32_t value);
TString DecString(std::uint64_t value);
TString DecString(std::int64_t value);
TString HexString(std::int64_t value);
TString HexString(std::uint64_t value);
