#include "core/Bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> Counting(std::size_t size) {
  std::vector<unsigned char> bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<unsigned char>(i * 7 + 1);
  }
  return bytes;
}

// What a copy of count bytes from src to dest, byte 0 first, leaves in block.
std::vector<unsigned char> ForwardModel(std::vector<unsigned char> block, std::size_t dest,
                                        std::size_t src, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    block[dest + i] = block[src + i];
  }
  return block;
}

TEST(CopyBytesTest, CopiesBetweenSeparateBlocksAndTouchesNothingElse) {
  for (std::uint32_t count : {0u, 1u, 3u, 16u, 100u, 1000u}) {
    SCOPED_TRACE(count);
    const std::vector<unsigned char> source = Counting(count + 2);
    std::vector<unsigned char> target(count + 2, 0xEE);
    CopyBytes(target.data() + 1, source.data() + 1, count);
    EXPECT_EQ(target.front(), 0xEE);
    EXPECT_EQ(target.back(), 0xEE);
    for (std::uint32_t i = 1; i <= count; ++i) {
      ASSERT_EQ(target[i], source[i]) << "at " << i;
    }
  }
}

TEST(CopyBytesTest, CountZeroCopiesNothing) {
  unsigned char target[2] = {1, 2};
  const unsigned char source[2] = {9, 9};
  CopyBytes(target, source, 0);
  EXPECT_EQ(target[0], 1);
  EXPECT_EQ(target[1], 2);
}

// Overlapping blocks within one buffer, in both directions. With the
// destination before the source the bytes move to the front intact (what the
// in-place string operations rely on); with the destination after the source
// a forward copy repeats the leading bytes, which shows that it really copies
// one byte at a time from the first, and was not replaced by memmove.
TEST(CopyBytesTest, OverlappingBlocksCopyStrictlyForwards) {
  struct Case {
    std::size_t dest, src, count;
  };
  const Case cases[] = {
      {0, 1, 9},  {0, 2, 8},  {0, 5, 95}, {3, 4, 60},  {0, 1, 99},  {0, 64, 36}, {1, 0, 9},  {2, 0, 8},
      {1, 0, 99}, {4, 3, 60}, {8, 0, 92}, {0, 0, 100}, {16, 0, 84}, {0, 16, 84}, {7, 0, 93}, {0, 33, 67},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dest " << c.dest << " src " << c.src << " count " << c.count);
    std::vector<unsigned char> block = Counting(100);
    const std::vector<unsigned char> expected = ForwardModel(block, c.dest, c.src, c.count);
    CopyBytes(block.data() + c.dest, block.data() + c.src, static_cast<std::uint32_t>(c.count));
    EXPECT_EQ(block, expected);
  }
}

TEST(CopyBytesTest, DestinationBeforeSourceMovesTextToTheFront) {
  char text[] = "  ab c  ";
  CopyBytes(text, text + 2, 4);
  EXPECT_EQ(std::string(text, 4), "ab c");
}

TEST(FillBytesTest, SetsExactlyCountBytes) {
  struct Case {
    std::uint8_t value;
    std::uint32_t count;
  };
  for (const Case c : {Case{0x20, 0}, Case{0x20, 1}, Case{0x00, 5}, Case{0xFF, 17}, Case{0x80, 300}}) {
    SCOPED_TRACE(testing::Message() << "value " << int{c.value} << " count " << c.count);
    std::vector<unsigned char> block(c.count + 2, 0x55);
    FillBytes(block.data() + 1, c.value, c.count);
    EXPECT_EQ(block.front(), 0x55);
    EXPECT_EQ(block.back(), 0x55);
    for (std::uint32_t i = 1; i <= c.count; ++i) {
      ASSERT_EQ(block[i], c.value) << "at " << i;
    }
  }
}

TEST(CompareBytesTest, ReportsWhetherTheFirstCountBytesDiffer) {
  struct Case {
    const char* a;
    const char* b;
    std::uint32_t count;
    bool differ;
  };
  const Case cases[] = {
      {"abcd", "abXd", 2, false},  // differ only in the third byte
      {"abcd", "abXd", 3, true},
      {"abcd", "abXd", 4, true},
      {"abcd", "wxyz", 0, false},  // a count of 0 is always equal
      {"abcd", "abcd", 4, false},
      {"abcd", "abcd", 5, false},  // the NUL is compared like any byte
      {"Xbcd", "abcd", 4, true},
      {"abcX", "abcd", 4, true},
      {"ab\0d", "ab\0e", 3, false},  // NULs inside the blocks are ordinary bytes
      {"ab\0d", "ab\0e", 4, true},
      {"\x80", "\x00", 1, true},  // bytes with the high bit set
      {"\xFF\xFE", "\xFF\xFE", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.a << "\" \"" << c.b << "\" " << c.count);
    EXPECT_EQ(CompareBytes(c.a, c.b, c.count), c.differ);
  }
}

// The folded comparison sees each byte through its table: with the identity
// it is CompareBytes; with a table that joins two bytes they compare equal,
// also when the high bit is set.
TEST(CompareBytesTest, FoldedComparisonSeesBytesThroughTheTable) {
  std::uint8_t identity[256];
  for (int i = 0; i < 256; ++i) identity[i] = static_cast<std::uint8_t>(i);
  std::uint8_t joined[256];
  for (int i = 0; i < 256; ++i) joined[i] = identity[i];
  joined['A'] = 'a';
  joined[0xC0] = 0xE0;
  struct Case {
    const char* a;
    const char* b;
    std::uint32_t count;
    bool differIdentity;
    bool differJoined;
  };
  const Case cases[] = {
      {"abc", "abc", 3, false, false},    {"Abc", "abc", 3, true, false},
      {"aBc", "abc", 3, true, true},  // B is not joined
      {"x\xC0", "x\xE0", 2, true, false}, {"\xE0", "\xC0", 1, true, false},
      {"Abc", "abc", 0, false, false},    {"ab\0A", "ab\0a", 4, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.a << "\" \"" << c.b << "\" " << c.count);
    EXPECT_EQ(CompareFoldedBytes(c.a, c.b, c.count, identity), c.differIdentity);
    EXPECT_EQ(CompareBytes(c.a, c.b, c.count), c.differIdentity);
    EXPECT_EQ(CompareFoldedBytes(c.a, c.b, c.count, joined), c.differJoined);
  }
}

TEST(CompareBytesTest, CountZeroNeverReadsTheBlocks) { EXPECT_FALSE(CompareBytes(nullptr, nullptr, 0)); }

}  // namespace
