/*
 * Fills an in-memory table with literal rows, copies from it to a clipboard double, and compares
 * the text that arrives with text written out by hand. The double also counts its calls, which
 * separates a copy that never reached the clipboard from one that the clipboard refused. Each case
 * makes a new clipboard, so no text or count carries over from the case before.
 */
#include "directory/CopyRow.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "directory/TRowTable.h"

namespace {

using Row = std::array<const char*, TRowStore::kColumns>;

void Load(TRowTable& table, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    TSubscriber entry;
    for (std::uint32_t c = 0; c < TRowStore::kColumns; ++c) entry.Value(c).Assign(row[c]);
    table.AppendRow(entry);
  }
}

// Keeps the last text it took; refuses every text when told to.
class MemoryClipboard : public TClipboard {
 public:
  bool SetText(std::string_view text) override {
    // Counted before the refusal, so a refused text still shows up as a call.
    ++calls;
    if (refuse) return false;
    this->text = std::string(text);
    return true;
  }
  // Empty until a text is taken, which keeps "nothing was set" apart from "an empty text was set".
  std::optional<std::string> text;
  int calls = 0;
  bool refuse = false;
};

TEST(CopyRowTest, TheSelectedRowOrItsPhoneGoesToTheClipboard) {
  TRowTable table;
  // The third row's name holds a real tab, which must come out as a backslash and a t, or it would
  // read as a cell separator. Its phone's leading spaces must survive the copy.
  Load(table, {{"1111", "\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xC8.", "Oak", "1", "2"},
               {"2222", "B", "Elm", "3", ""},
               {"  33", "C\tD", "Ash", "5", "6"}});
  struct Case {
    int row;
    CopyPart part;
    std::string text;
  };
  const Case cases[] = {
      {0, CopyPart::kRow, "1111\t\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xC8.\tOak\t1\t2"},
      {1, CopyPart::kRow, "2222\tB\tElm\t3\t"},  // an empty flat: a tab and nothing after it
      {2, CopyPart::kRow, "  33\tC\\tD\tAsh\t5\t6"},
      {0, CopyPart::kPhone, "1111"},
      {2, CopyPart::kPhone, "  33"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MemoryClipboard clipboard;
    EXPECT_TRUE(CopyRow(table, c.row, c.part, clipboard));
    EXPECT_EQ(clipboard.text, c.text);
    EXPECT_EQ(CopiedText(table, static_cast<std::uint32_t>(c.row), c.part), c.text);
  }
}

TEST(CopyRowTest, WithoutASelectedRowTheClipboardIsLeftAlone) {
  TRowTable table;
  Load(table, {{"1", "2", "3", "4", "5"}});
  // With one row loaded, -1 means no selection, 1 is the first index past the end and 7 lies well
  // beyond it.
  for (const int selected : {-1, 1, 7}) {
    SCOPED_TRACE(selected);
    MemoryClipboard clipboard;
    EXPECT_FALSE(CopyRow(table, selected, CopyPart::kRow, clipboard));
    EXPECT_EQ(clipboard.calls, 0);
  }
  // Without rows even index 0 is past the end.
  TRowTable empty;
  MemoryClipboard clipboard;
  EXPECT_FALSE(CopyRow(empty, 0, CopyPart::kPhone, clipboard));
  EXPECT_EQ(clipboard.calls, 0);
}

TEST(CopyRowTest, AClipboardThatRefusesGivesFalse) {
  TRowTable table;
  Load(table, {{"1", "2", "3", "4", "5"}});
  MemoryClipboard clipboard;
  clipboard.refuse = true;
  EXPECT_FALSE(CopyRow(table, 0, CopyPart::kRow, clipboard));
  EXPECT_EQ(clipboard.calls, 1);
}

}  // namespace
