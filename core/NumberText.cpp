// Number-to-text conversions. Every digit written is a copy of an entry of
// DigitStrings. Integers are taken digit by digit, least significant first,
// each digit put in front of the text so far; doubles are split into an
// integer part and twelve fraction digits computed in plain double steps
// (this file is built without fused multiply-adds, so each step rounds).
#include "core/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

// Built in this order during static initialisation; destroyed in reverse order
// at exit, being an array of static storage.
TString DigitStrings[16] = {"0", "1", "2", "3", "4", "5", "6", "7",
                            "8", "9", "A", "B", "C", "D", "E", "F"};

namespace {

// The digits of magnitude in base 10 or 16 (the low four bits and a shift by
// four for 16), most significant first; "0" for zero.
template <typename Unsigned>
TString MagnitudeText(Unsigned magnitude, unsigned base) {
  if (magnitude == 0) {
    return TString(DigitStrings[0]);
  }
  TString text;
  while (magnitude != 0) {
    unsigned digit;
    if (base == 16) {
      digit = static_cast<unsigned>(magnitude & 0xF);
      magnitude >>= 4;
    } else {
      digit = static_cast<unsigned>(magnitude % base);
      magnitude /= base;
    }
    text.Assign(DigitStrings[digit] + text);
  }
  return text;
}

// Sign and magnitude; the magnitude is taken in the unsigned type of the same
// width, so the most negative value has one.
template <typename Signed, typename Unsigned>
TString SignedText(Signed value, unsigned base) {
  if (value >= 0) {
    return MagnitudeText(static_cast<Unsigned>(value), base);
  }
  const Unsigned magnitude = Unsigned{0} - static_cast<Unsigned>(value);
  return "-" + MagnitudeText(magnitude, base);
}

// From 2^53 on, not every integer is a double and the remainder of a division
// in double precision need not be an exact digit.
constexpr double kExactIntegerLimit = 9007199254740992.0;

// Appends the decimal digits of the integer value (greater than 0) to text,
// most significant first.
void AppendIntegerDigits(TString& text, double value) {
  if (value >= kExactIntegerLimit) {
    // Such a double is an integer and has no fraction. The fixed format gives
    // its exact decimal digits (some 309 of them at most).
    char digits[400];
    const std::to_chars_result result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    if (result.ec != std::errc()) {
      return;
    }
    for (const char* p = digits; p != result.ptr; ++p) {
      if (*p >= '0' && *p <= '9') {
        text.Append(DigitStrings[*p - '0']);
      }
    }
    return;
  }
  // Least significant first into a scratch string, then read back reversed.
  TString scratch;
  while (value > 0) {
    const double tenth = std::floor(value / 10);
    const double digit = value - tenth * 10;
    const int index = static_cast<int>(digit);
    if (index >= 0 && index <= 9) {
      scratch.Append(DigitStrings[index]);
    }
    value = tenth;
  }
  for (std::uint32_t i = scratch.Length(); i > 0; --i) {
    text.Append(*scratch.At(i - 1));
  }
}

}  // namespace

TString DecString(std::uint32_t value) { return MagnitudeText(value, 10); }

TString DecString(std::int32_t value) { return SignedText<std::int32_t, std::uint32_t>(value, 10); }

TString DecString(double value) {
  if (std::isnan(value)) {
    return TString("NaN");
  }
  if (std::isinf(value)) {
    return TString(value < 0 ? "-Infinity" : "Infinity");
  }

  TString text;
  double x = value;
  if (x < 0) {  // negative zero is not less than 0 and gets no sign
    text.Assign("-");
    x = -x;
  }
  double integer = std::floor(x);
  double fraction = x - integer;

  // The fraction is worked out first: twelve nines carry into the integer part.
  int digits[12] = {};
  int kept = 0;
  if (fraction > 0) {
    for (int& digit : digits) {
      fraction = fraction * 10;
      const double whole = std::floor(fraction);
      fraction = fraction - whole;
      digit = static_cast<int>(whole);
    }
    if (digits[11] == 9) {
      // Round up the run of nines that reaches the twelfth place.
      int last = 10;
      while (last >= 0 && digits[last] == 9) {
        --last;
      }
      if (last < 0) {
        integer = integer + 1;  // exact: a value with a fraction is below 2^52
      } else {
        ++digits[last];
        kept = last + 1;
      }
    } else {
      kept = 12;
      while (kept > 0 && digits[kept - 1] == 0) {
        --kept;
      }
    }
  }

  if (integer == 0 && kept == 0) {
    // No digit at all (zero, or a fraction too small for twelve places): the
    // text is "0" like the integer conversions give, without a sign.
    return TString(DigitStrings[0]);
  }
  if (integer > 0) {
    AppendIntegerDigits(text, integer);
  }
  if (kept > 0) {
    text.Append('.');
    for (int i = 0; i < kept; ++i) {
      if (digits[i] >= 0 && digits[i] <= 9) {
        text.Append(DigitStrings[digits[i]]);
      }
    }
  }
  return text;
}

TString HexString(std::int32_t value) { return SignedText<std::int32_t, std::uint32_t>(value, 16); }

TString HexString(std::uint32_t value) { return MagnitudeText(value, 16); }

TString DecString(std::uint64_t value) { return MagnitudeText(value, 10); }

TString DecString(std::int64_t value) { return SignedText<std::int64_t, std::uint64_t>(value, 10); }

TString HexString(std::int64_t value) { return SignedText<std::int64_t, std::uint64_t>(value, 16); }

TString HexString(std::uint64_t value) { return MagnitudeText(value, 16); }
