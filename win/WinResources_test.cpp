// The pixels of an icon's picture, which every layer makes its icons of.
#include "win/WinResources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kHalfBlue = 0x800000FFu;
// Its alpha is 0 but its colour bits are not, so a palette colour passed through unchanged can be
// told from the plain 0 of a missing pixel.
constexpr std::uint32_t kClearWhite = 0x00FFFFFFu;  // a transparent palette colour

// Entries not set here stay 0. The text is borrowed, so it must outlive the picture. Index 10 is
// reached by 'A' or 'a', 15 by 'F' or 'f'.
IconImage Picture(int width, int height, const char* pixels) {
  IconImage picture{width, height, {}, pixels};
  picture.palette[0] = kRed;
  picture.palette[1] = kGreen;
  picture.palette[10] = kHalfBlue;
  picture.palette[15] = kClearWhite;
  return picture;
}

TEST(IconPixelsTest, EachCharacterIsItsPaletteColourRowByRowAndTheRestIsTransparent) {
  const struct Case {
    const char* what;
    int width, height;
    const char* pixels;
    std::vector<std::uint32_t> argb;
  } cases[] = {
      {"rows from the top, left to right",
       3,
       2,
       "010AaF",
       {kRed, kGreen, kRed, kHalfBlue, kHalfBlue, kClearWhite}},
      {"a short text leaves the rest transparent", 2, 2, "1", {kGreen, 0, 0, 0}},
      {"no text at all", 2, 1, nullptr, {0, 0}},
      {"characters outside the palette are transparent", 4, 1, "G?\x80 ", {0, 0, 0, 0}},
      {"a palette entry left unset is transparent", 1, 1, "5", {0}},
      {"a text longer than the picture is read no further", 1, 2, "0123", {kRed, kGreen}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IconPixels(Picture(c.width, c.height, c.pixels)), c.argb);
  }
}

TEST(IconPixelsTest, APictureOfAnImpossibleSizeHasNoPixels) {
  // A full text of 65536 characters shows that the limit itself is still accepted.
  const std::string largest(static_cast<std::size_t>(kMaxIconSide) * kMaxIconSide, '1');
  EXPECT_EQ(IconPixels(Picture(kMaxIconSide, kMaxIconSide, largest.c_str())),
            std::vector<std::uint32_t>(largest.size(), kGreen));
  // Each case breaks the size rule on at least one side, with 257 just past the limit. The size is
  // checked before the pixels are allocated, so the last case never asks for ten thousand million
  // of them.
  const struct Case {
    int width, height;
  } cases[] = {{0, 4},          {4, 0}, {-1, 4}, {4, -16}, {kMaxIconSide + 1, 1}, {1, kMaxIconSide + 1},
               {100000, 100000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    // The text holds a valid pixel, so an empty result can come only from the size.
    EXPECT_TRUE(IconPixels(Picture(c.width, c.height, "0")).empty());
  }
}

}  // namespace
