/*
 * Checks the conversion to KOI8-R through a sink that keeps its bytes in memory. Since converted
 * text is held until a block fills, Flush is called or the sink ends, the tests choose when to
 * look at what arrived.
 */
#include "tools/lookup/CodesetSink.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/MemorySink.h"

namespace {

// "Ёлкин «Ъ» №5" in Windows-1251, and in KOI8-R, which lacks « » and №.
const std::string kName =
    "\xA8\xEB\xEA\xE8\xED \xAB\xDA\xBB \xB9"
    "5";
const std::string kNameKoi8 = "\xB3\xCC\xCB\xC9\xCE ?\xFF? ?5";

bool Write(TByteSink& sink, const std::string& bytes) {
  return sink.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

}  // namespace

TEST(CodesetSinkTest, WritesTheSetWithAMarkForWhatItLacks) {
  MemorySink out;
  {
    // The inner scope ends the sink before the last check, so its destructor must hand on the
    // final byte: 0xDF in Windows-1251 becomes 0xF1.
    CodesetSink sink(out, "KOI8-R");
    ASSERT_TRUE(sink.Ok());
    EXPECT_TRUE(Write(sink, kName));
    EXPECT_TRUE(Write(sink, ""));
    EXPECT_TRUE(Write(sink, "  \x98\r\n"));
    EXPECT_TRUE(sink.Flush());
    EXPECT_EQ(out.bytes, kNameKoi8 + "  ?\r\n");
    // What is written after a Flush arrives when the sink goes.
    EXPECT_TRUE(Write(sink, "\xDF"));
  }
  EXPECT_EQ(out.bytes, kNameKoi8 + "  ?\r\n\xF1");
}

TEST(CodesetSinkTest, ManyWritesArriveWhole) {
  MemorySink out;
  CodesetSink sink(out, "KOI8-R");
  std::string expected;
  // Each write adds 14 bytes, 280000 in all, so blocks of at least 65536 go out four times during
  // the loop and Flush hands on the rest.
  for (int i = 0; i < 20000; ++i) {
    EXPECT_TRUE(Write(sink, kName + "\r\n"));
    expected += kNameKoi8 + "\r\n";
  }
  EXPECT_TRUE(sink.Flush());
  EXPECT_EQ(out.bytes.size(), expected.size());
  EXPECT_TRUE(out.bytes == expected);
}

TEST(CodesetSinkTest, AFailureBehindAndAnUnknownSetAreReported) {
  MemorySink out;
  out.failing = true;
  CodesetSink sink(out, "KOI8-R");
  // Too short to fill a block, so the failure first shows at Flush; it then sticks, and the next
  // write reports false although the sink behind works again.
  Write(sink, "abc");
  EXPECT_FALSE(sink.Flush());
  out.failing = false;
  EXPECT_FALSE(Write(sink, "d"));

  MemorySink kept;
  CodesetSink unknown(kept, "NO-SUCH-SET");
  EXPECT_FALSE(unknown.Ok());
  EXPECT_FALSE(Write(unknown, "abc"));
  EXPECT_FALSE(unknown.Flush());
  EXPECT_EQ(kept.bytes, "");
}
