/*
 * Checks the converted bytes and the kept failure of Utf8Sink against a MemorySink behind it, with
 * writes below and above the size of a block.
 */
#include "tools/lookup/Utf8Sink.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/MemorySink.h"

TEST(Utf8SinkTest, ConvertsWhatItGathersAndGivesTheUnassignedByteItsCharacter) {
  MemorySink out;
  {
    // The inner block ends the sink's life before the last check, since its destructor hands on
    // the last byte.
    Utf8Sink sink(out);
    EXPECT_TRUE(sink.Write("\xC8\xE2", 2));
    EXPECT_TRUE(sink.Write("", 0));
    EXPECT_TRUE(sink.Write("\x98 7\xE0\r\n", 6));
    EXPECT_TRUE(sink.Flush());
    EXPECT_EQ(out.bytes, "Ив\u0098 7а\r\n");
    // What is written after a Flush arrives when the sink goes.
    EXPECT_TRUE(sink.Write("\xA8", 1));
  }
  EXPECT_EQ(out.bytes, "Ив\u0098 7а\r\nЁ");
}

TEST(Utf8SinkTest, ManyWritesArriveWhole) {
  MemorySink out;
  Utf8Sink sink(out);
  std::string expected;
  // Each round turns 5 bytes into 10, so 500000 bytes go out in several blocks.
  for (int i = 0; i < 50000; ++i) {
    EXPECT_TRUE(sink.Write("\xDF\xE0 \x98\xB9", 5));
    expected += "Яа \u0098№";
  }
  EXPECT_TRUE(sink.Flush());
  EXPECT_EQ(out.bytes.size(), expected.size());
  // Compared as a bool, so that a failure does not print both long texts.
  EXPECT_TRUE(out.bytes == expected);
}

TEST(Utf8SinkTest, OneWriteLongerThanABlockArrivesWhole) {
  MemorySink out;
  Utf8Sink sink(out);
  const std::string bytes(300000, '\xFF');
  EXPECT_TRUE(sink.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
  EXPECT_TRUE(sink.Flush());
  std::string expected;
  for (std::size_t i = 0; i < bytes.size(); ++i) expected += "я";
  EXPECT_TRUE(out.bytes == expected);
}

TEST(Utf8SinkTest, AFailureBehindIsReported) {
  MemorySink out;
  out.failing = true;
  Utf8Sink sink(out);
  // Three bytes are only gathered; the failure shows at the Flush.
  sink.Write("abc", 3);
  EXPECT_FALSE(sink.Flush());
  out.failing = false;
  EXPECT_FALSE(sink.Write("d", 1));
}
