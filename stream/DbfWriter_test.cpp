/*
 * Checks the file image that DbfWriter builds, byte by byte at computed offsets, without a DBF
 * reader. Text and Le take characters and little-endian numbers out of the image. The tests cover
 * a plain table, overridden header numbers, header padding, and a file put together from
 * HeaderBytes and AppendRecordBytes.
 */
#include "stream/DbfWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Text(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t count) {
  const auto start = bytes.begin() + static_cast<std::ptrdiff_t>(at);
  return std::string(start, start + static_cast<std::ptrdiff_t>(count));
}

// Starts at the highest byte, so the bytes 02 01 give 1 << 8 | 2 = 258. A count above 4 would
// shift the first bytes out of the result.
std::uint32_t Le(const std::vector<std::uint8_t>& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}

TEST(DbfWriterTest, WritesAStandardTable) {
  DbfWriter writer({{"PHONE", 'C', 8}, {"NAME", 'C', 5, 9}});
  writer.RightAlign(0);
  writer.Add({"1234", "Bob"});
  // Nine digits for a width of 8: even a right-aligned value loses its end, not its start.
  writer.Add({"123456789", "Alexander"}, true);
  writer.Add({"7"});
  const std::vector<std::uint8_t> bytes = writer.Bytes();

  const std::size_t header = 32 + 2 * 32 + 1;
  const std::size_t record = 1 + 8 + 5;
  // 97 + 3 * 14 + 1 = 140 bytes. A wrong size ends the test here, since the reads below don't
  // check bounds.
  ASSERT_EQ(bytes.size(), header + 3 * record + 1);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_GE(bytes[1], 120);  // a year after 2020
  EXPECT_TRUE(bytes[2] >= 1 && bytes[2] <= 12);
  EXPECT_TRUE(bytes[3] >= 1 && bytes[3] <= 31);
  EXPECT_EQ(Le(bytes, 4, 4), 3u);
  EXPECT_EQ(Le(bytes, 8, 2), header);
  EXPECT_EQ(Le(bytes, 10, 2), record);
  for (int i = 12; i < 32; ++i) EXPECT_EQ(bytes[i], 0);

  // The explicit length keeps the NULs, at which a plain literal would end.
  EXPECT_EQ(Text(bytes, 32, 11), std::string("PHONE\0\0\0\0\0\0", 11));
  EXPECT_EQ(bytes[32 + 11], 'C');
  EXPECT_EQ(Le(bytes, 32 + 12, 4), 0u);
  EXPECT_EQ(bytes[32 + 16], 8);
  EXPECT_EQ(Le(bytes, 64 + 12, 4), 9u);
  EXPECT_EQ(bytes[64 + 16], 5);
  EXPECT_EQ(bytes[96], 0x0D);

  EXPECT_EQ(Text(bytes, header, record), "     1234Bob  ");
  EXPECT_EQ(Text(bytes, header + record, record), "*12345678Alexa");
  EXPECT_EQ(Text(bytes, header + 2 * record, record), "        7     ");
  EXPECT_EQ(bytes.back(), 0x1A);
}

TEST(DbfWriterTest, OverridesBendOnlyTheHeaderNumbers) {
  DbfWriter writer({{"A", 'N', 3}});
  writer.Add({"1"});
  writer.SetRecordCount(0xFFFFFFFFu);
  writer.SetHeaderLength(7);
  writer.SetRecordLength(2);
  writer.SetTerminator(false);
  writer.SetEndByte(false);
  writer.SetHeaderPadding(5);
  const std::vector<std::uint8_t> bytes = writer.Bytes();
  EXPECT_EQ(Le(bytes, 4, 4), 0xFFFFFFFFu);
  EXPECT_EQ(Le(bytes, 8, 2), 7u);
  EXPECT_EQ(Le(bytes, 10, 2), 2u);
  // Without the terminator the padding starts at 64, right after the only descriptor, and the
  // record follows at 69.
  ASSERT_EQ(bytes.size(), 32u + 32 + 5 + 4);
  for (int i = 64; i < 69; ++i) EXPECT_EQ(bytes[i], 0);
  EXPECT_EQ(Text(bytes, 69, 4), " 1  ");
}

TEST(DbfWriterTest, PaddingCountsIntoTheDerivedHeaderLength) {
  DbfWriter writer({{"A", 'C', 3}});
  writer.SetHeaderPadding(263);
  const std::vector<std::uint8_t> bytes = writer.Bytes();
  // 328 is 0x0148, so both bytes of the field count.
  EXPECT_EQ(Le(bytes, 8, 2), 32u + 32 + 1 + 263);
  EXPECT_EQ(bytes.size(), 32u + 32 + 1 + 263 + 1);
}

TEST(DbfWriterTest, PiecewiseWritingGivesTheSameFile) {
  DbfWriter whole({{"A", 'C', 4}, {"B", 'C', 2}});
  // Copied before any Add, so it holds the fields but no records.
  const DbfWriter pieces = whole;
  std::vector<std::uint8_t> out = pieces.HeaderBytes(2);
  for (int i = 0; i < 2; ++i) {
    whole.Add({"x" + std::to_string(i), "yz"}, i == 1);
    pieces.AppendRecordBytes(out, {"x" + std::to_string(i), "yz"}, i == 1);
  }
  out.push_back(0x1A);
  EXPECT_EQ(out, whole.Bytes());
}

}  // namespace
