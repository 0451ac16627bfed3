/*
 * Checks the decimal and hexadecimal texts of integers and the decimal texts of doubles in two
 * ways: tables of written-out expectations pin the edges, and sweeps over many values compare with
 * an independent conversion. Integers are swept against std::to_chars, doubles from 2^53 on
 * against snprintf, because DecString itself uses std::to_chars for those. Each result goes
 * through Text before it is compared, and a trace names the value or case in a failure.
 */
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

// Takes the length from the string, not from a terminator, so a stray NUL inside a result fails
// the comparison instead of cutting the text short.
std::string Text(const TString& s) { return std::string(s.Data(), s.Length()); }

// The text of an integer as the standard library writes it, upper case, sign
// and magnitude.
template <typename Integer>
std::string IntegerModel(Integer value, int base) {
  // The longest text needed here has 20 characters, such as -9223372036854775808, so the
  // conversion cannot run out of room.
  char digits[80];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, base);
  // std::to_chars writes no NUL; its end pointer is the only mark of where the text stops.
  std::string text(digits, result.ptr);
  // std::to_chars gives lower-case letters while DigitStrings holds upper-case ones: -255 in base
  // 16 arrives as -ff and leaves as -FF.
  for (char& c : text) {
    if (c >= 'a' && c <= 'f') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

// A fixed sequence of values over the whole 64-bit range and near 0.
std::vector<std::uint64_t> SampleBits() {
  // Apart from 0 and 1, these are pairs on both sides of a new digit: 9 and 10 or 99 and 100 in
  // decimal, 15 and 16 or 255 and 256 in hexadecimal.
  std::vector<std::uint64_t> values = {0, 1, 9, 10, 15, 16, 99, 100, 255, 256, 4095, 4096};
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  for (int i = 0; i < 400; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The growing shift varies the length of the numbers: a shift of 0 keeps all 64 bits, a shift
    // of 63 leaves just 0 or 1.
    values.push_back(state >> (i % 64));
  }
  return values;
}

TEST(NumberTextTest, DigitTable) {
  const char* const expected[16] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                    "8", "9", "A", "B", "C", "D", "E", "F"};
  for (int d = 0; d < 16; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(Text(DigitStrings[d]), expected[d]);
  }
}

TEST(NumberTextTest, IntegerEdgeCases) {
  struct Case {
    const char* name;
    // The conversion runs while the table is being built, before the loop sets its trace.
    TString text;
    const char* expected;
  };
  // The braced types select the overload under test. Zero has its own branch in the conversion,
  // since the digit loop would leave an empty text. The minimum values have no positive
  // counterpart in their signed type, so they show that the magnitude is taken unsigned.
  const Case cases[] = {
      {"dec u32 0", DecString(std::uint32_t{0}), "0"},
      {"dec i32 0", DecString(std::int32_t{0}), "0"},
      {"hex i32 0", HexString(std::int32_t{0}), "0"},
      {"hex u32 0", HexString(std::uint32_t{0}), "0"},
      {"dec u64 0", DecString(std::uint64_t{0}), "0"},
      {"dec i64 0", DecString(std::int64_t{0}), "0"},
      {"hex i64 0", HexString(std::int64_t{0}), "0"},
      {"hex u64 0", HexString(std::uint64_t{0}), "0"},
      {"dec u32 max", DecString(std::uint32_t{0xFFFFFFFFu}), "4294967295"},
      {"dec i32 max", DecString(std::int32_t{2147483647}), "2147483647"},
      {"dec i32 min", DecString(std::numeric_limits<std::int32_t>::min()), "-2147483648"},
      {"dec i32 -1", DecString(std::int32_t{-1}), "-1"},
      {"dec i32 -10", DecString(std::int32_t{-10}), "-10"},
      {"dec u32 100", DecString(std::uint32_t{100}), "100"},
      {"hex u32 255", HexString(std::uint32_t{255}), "FF"},
      {"hex i32 255", HexString(std::int32_t{255}), "FF"},
      {"hex i32 -255", HexString(std::int32_t{-255}), "-FF"},
      {"hex i32 -1", HexString(std::int32_t{-1}), "-1"},  // sign and magnitude
      {"hex u32 10", HexString(std::uint32_t{10}), "A"},
      {"hex u32 4096", HexString(std::uint32_t{4096}), "1000"},
      {"hex u32 max", HexString(std::uint32_t{0xFFFFFFFFu}), "FFFFFFFF"},
      {"hex i32 max", HexString(std::int32_t{2147483647}), "7FFFFFFF"},
      {"hex i32 min", HexString(std::numeric_limits<std::int32_t>::min()), "-80000000"},
      {"dec u64 max", DecString(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
      {"hex u64 max", HexString(std::numeric_limits<std::uint64_t>::max()), "FFFFFFFFFFFFFFFF"},
      {"dec i64 max", DecString(std::numeric_limits<std::int64_t>::max()), "9223372036854775807"},
      {"dec i64 min", DecString(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {"hex i64 min", HexString(std::numeric_limits<std::int64_t>::min()), "-8000000000000000"},
      {"hex i64 -1", HexString(std::int64_t{-1}), "-1"},
      {"dec u64 2^32", DecString(std::uint64_t{0x100000000ull}), "4294967296"},
      {"hex u64 0xABCDEF0123456789", HexString(std::uint64_t{0xABCDEF0123456789ull}), "ABCDEF0123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Text(c.text), c.expected);
  }
}

TEST(NumberTextTest, IntegersAgreeWithTheStandardLibrary) {
  for (const std::uint64_t bits : SampleBits()) {
    SCOPED_TRACE(bits);
    // The 32-bit overloads see the low half of each sample, once unsigned and once signed: a low
    // half of 0xFFFFFFFF is tested as 4294967295 and as -1.
    const auto u32 = static_cast<std::uint32_t>(bits);
    const auto i32 = static_cast<std::int32_t>(u32);
    const auto i64 = static_cast<std::int64_t>(bits);
    EXPECT_EQ(Text(DecString(u32)), IntegerModel(u32, 10));
    EXPECT_EQ(Text(DecString(i32)), IntegerModel(i32, 10));
    EXPECT_EQ(Text(HexString(i32)), IntegerModel(i32, 16));
    EXPECT_EQ(Text(HexString(u32)), IntegerModel(u32, 16));
    EXPECT_EQ(Text(DecString(bits)), IntegerModel(bits, 10));
    EXPECT_EQ(Text(DecString(i64)), IntegerModel(i64, 10));
    EXPECT_EQ(Text(HexString(i64)), IntegerModel(i64, 16));
    EXPECT_EQ(Text(HexString(bits)), IntegerModel(bits, 16));
  }
}

TEST(NumberTextTest, DoubleCases) {
  struct Case {
    const char* name;
    double value;
    const char* expected;
  };
  // Twelve fraction digits are cut, not rounded, unless the twelfth is 9. The double nearest 2.675
  // lies just below it and yields 6, 7, 4 and nine nines; the run is dropped and the 4 becomes 5.
  // With twelve nines the carry reaches the integer part, so -0.999999999999 keeps its sign as -1,
  // while -1e-13 has no digit to show and loses it. The tail of 12345678.9 belongs to the nearest
  // double.
  const Case cases[] = {
      {"1.5", 1.5, "1.5"},
      {"-1.5", -1.5, "-1.5"},
      {"one half", 0.5, ".5"},
      {"minus one half", -0.5, "-.5"},
      {"100", 100.0, "100"},
      {"65535.75", 65535.75, "65535.75"},
      {"one third", 1.0 / 3.0, ".333333333333"},
      {"two thirds", 2.0 / 3.0, ".666666666666"},  // the twelfth digit is not rounded
      {"2.675, twelve digits ending in nines", 2.675, "2.675"},
      {"1e-11", 1e-11, ".00000000001"},
      {"5e-12, twelfth digit 4", 5e-12, ".000000000004"},
      {"12345678.9", 12345678.9, "12345678.900000000372"},
      {"eleven nines", 0.99999999999, ".99999999999"},
      {"0.12999999999999", 0.12999999999999, ".13"},
      {"twelve nines", 0.999999999999, "1"},
      {"minus twelve nines", -0.999999999999, "-1"},
      {"9.9999999999999", 9.9999999999999, "10"},
      {"1.999999999999999", 1.999999999999999, "2"},
      {"twelve zeros", 3.0000000000001, "3"},
      {"1", 1.0, "1"},
      {"-1", -1.0, "-1"},
      {"10", 10.0, "10"},
      {"-1234567", -1234567.0, "-1234567"},
      {"0.25", 0.25, ".25"},
      {"0.001", 0.001, ".001"},
      {"2^52 - 0.5", 4503599627370495.5, "4503599627370495.5"},
      {"2^53 - 1", 9007199254740991.0, "9007199254740991"},
      // No digit at all would be written: the text is "0", without a sign.
      {"zero", 0.0, "0"},
      {"negative zero", -0.0, "0"},
      {"1e-13", 1e-13, "0"},
      {"-1e-13", -1e-13, "0"},
      {"smallest subnormal", 4.9406564584124654e-324, "0"},
      {"-smallest subnormal", -4.9406564584124654e-324, "0"},
      // From 2^53 on the digits are the exact decimal value of the double.
      {"2^53", 9007199254740992.0, "9007199254740992"},
      {"2^53 + 2", 9007199254740994.0, "9007199254740994"},
      {"-2^63", -9223372036854775808.0, "-9223372036854775808"},
      {"2^64", 18446744073709551616.0, "18446744073709551616"},
      {"1e23", 1e23, "99999999999999991611392"},
      {"infinity", std::numeric_limits<double>::infinity(), "Infinity"},
      {"-infinity", -std::numeric_limits<double>::infinity(), "-Infinity"},
      {"NaN", std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {"-NaN", -std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Text(DecString(c.value)), c.expected);
  }
}

// Large integral doubles against the C library's exact fixed-point output.
TEST(NumberTextTest, LargeDoublesGiveTheirExactDigits) {
  // The last entry sets two bits 50 places apart, which still fit one double exactly.
  std::vector<double> values = {DBL_MAX,
                                1e300,
                                1e100,
                                123456789012345678901234567890.0,
                                std::ldexp(1.0, 1023),
                                std::ldexp(1.0, 200) + std::ldexp(1.0, 150)};
  // Scaling by a power of two is exact, so each value keeps the same significant bits, and
  // starting at 53 makes each one an integer on the large-value path.
  for (int exponent = 53; exponent <= 1023; exponent += 7) {
    values.push_back(std::ldexp(1.0, exponent) * 1.2345678901234567);
  }
  for (const double value : values) {
    for (const double signedValue : {value, -value}) {
      SCOPED_TRACE(signedValue);
      // DBL_MAX has 309 digits, so a sign and the NUL fit as well.
      char expected[400];
      std::snprintf(expected, sizeof expected, "%.0f", signedValue);
      EXPECT_EQ(Text(DecString(signedValue)), expected);
    }
  }
}

}  // namespace
