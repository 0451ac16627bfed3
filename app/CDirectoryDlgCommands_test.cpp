// The three commands of the main dialog end to end through the real
// controls, on whichever window layer is built: typing a query and pressing
// Enter, clicking the list's headers, and saving the rows through the save
// dialog (answered by the test).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CDirectoryDlg.h"
#include "app/resources/Resources.h"
#include "app/testing/DirectoryFixture.h"
#include "stream/FileSystem.h"
#include "stream/TStreamFile.h"
#include "testing/FaultyFileSystem.h"
#include "win/WinHooks.h"
#include "win/testing/WindowDriver.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using Row = std::vector<std::string>;  // five cells
using Rows = std::vector<Row>;

// The inputs of one query, as typed, in the order of the record's fields.
struct Query {
  std::string phone{}, surname{}, street{}, house{}, flat{};  // Windows-1251
};

// A main dialog over a table made by the test, in a fresh working folder,
// with the message boxes recorded and the save dialog answered by the test.
class CommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Ok());
    ASSERT_TRUE(WriteBytes("streets.bin", Cp1251("Ленина") + '\0' + Cp1251("Мира") + '\0'));
    SetMessageBoxHook([this](const MessageBoxCall& call) {
      boxes_.push_back(call);
      return IDOK;
    });
  }
  void TearDown() override {
    dialog_.reset();
    SetMessageBoxHook([](const MessageBoxCall&) { return IDOK; });
    SetFileDialogHook([](const FileDialogCall&) { return std::optional<std::string>(); });
  }

  // Writes the records (five fields each, the phone right-aligned by the
  // table) to "phone.dbf" and opens the dialog over it.
  void Open(const Rows& records, std::uint8_t surnameWidth = kSurnameWidth) {
    DbfWriter table = DirectoryTable(surnameWidth);
    for (const Row& record : records) table.Add(record);
    ASSERT_TRUE(table.WriteTo("phone.dbf"));
    dialog_ = std::make_unique<CDirectoryDlg>(nullptr);
    ASSERT_TRUE(dialog_->Create());
  }

  CWnd& Control(int id) const { return *dialog_->GetDlgItem(id); }

  // Types the query into the emptied inputs and presses Enter in the name
  // input, as a user does.
  void Search(const Query& query) {
    TypeQuery(*dialog_, {query.phone, query.surname, query.street, query.house, query.flat});
    WindowDriver::PressKey(Control(IDC_NAME), WindowDriver::Key::Enter);
  }

  // The list's rows, each cell's whole text.
  Rows ListRows() const {
    Rows rows;
    CListCtrl& list = dialog_->m_Results;
    for (int r = 0; r < list.GetItemCount(); ++r) {
      Row row;
      for (int c = 0; c < 5; ++c) {
        std::string cell(static_cast<std::size_t>(list.GetItemTextLength(r, c)), '\0');
        list.GetItemText(r, c, cell.data(), static_cast<int>(cell.size()) + 1);
        row.push_back(cell);
      }
      rows.push_back(row);
    }
    return rows;
  }

  std::vector<std::string> Column(int column) const {
    std::vector<std::string> cells;
    for (const Row& row : ListRows()) cells.push_back(row[static_cast<std::size_t>(column)]);
    return cells;
  }

  // A click on the header of column, where a user clicks it.
  void ClickHeader(int column) { WindowDriver::ClickHeader(dialog_->m_Results, column); }

  // Saves through the button, the save dialog answering with path (or a
  // cancel); records what the dialog was asked.
  void Save(const std::optional<std::string>& path) {
    SetFileDialogHook([this, path](const FileDialogCall& call) {
      fileDialogs_.push_back(call);
      return path;
    });
    WindowDriver::Click(Control(IDC_SAVE));
  }

  // The hidden files of the working folder, where a save's temporary file
  // would be.
  std::vector<std::string> HiddenFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Root())) {
      const std::string name = entry.path().filename().string();
      if (name[0] == '.') names.push_back(name);
    }
    return names;
  }

  WorkingFolder folder_;
  std::unique_ptr<CDirectoryDlg> dialog_;
  std::vector<MessageBoxCall> boxes_;
  std::vector<FileDialogCall> fileDialogs_;
};

// The first line of text with its line end; standard error holds the
// boxes' echo after the reason.
std::string FirstLine(const std::string& text) {
  const std::size_t end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end + 1);
}

// The records of the search cases; the field texts as the list shows them.
Rows SearchRecords() {
  return {
      {"12345", Cp1251("Иванов И.И."), Cp1251("Ленина"), "1", "10"},
      {"123", Cp1251("Иванова А.П."), Cp1251("Мира"), "2", "5"},
      {"1234", Cp1251("Петров П.П."), Cp1251("Ленина"), "10", "1"},
      {"0123", Cp1251("иванов и.и."), Cp1251("Мира"), "4", "7"},
      {"45678", Cp1251("Иванов"), Cp1251("Садовая"), "5", ""},
      {"777", Cp1251("Ёлкин Ё.Ё."), Cp1251("Мира"), "3", ""},
  };
}

TEST_F(CommandsTest, SearchListsTheMatchingRecordsInRecordOrder) {
  const Rows records = SearchRecords();
  ASSERT_NO_FATAL_FAILURE(Open(records));
  struct Case {
    const char* what;
    Query query;
    std::vector<std::size_t> found;  // record numbers
  };
  const Case cases[] = {
      {"all inputs empty", {}, {0, 1, 2, 3, 4, 5}},
      {"surname prefix", {"", Cp1251("Ив")}, {0, 1, 4}},
      {"the other case does not match", {"", Cp1251("ив")}, {3}},
      {"a trailing space must match a space", {"", Cp1251("Иванов ")}, {0, 4}},
      {"Ё", {"", Cp1251("Ё")}, {5}},
      {"three digits match only the whole field", {"123"}, {1}},
      {"five digits", {"12345"}, {0}},
      {"eight bytes as typed", {"   12345"}, {0}},
      {"a space in front counts", {" 45678"}, {4}},
      {"nine bytes match nothing", {"123456789"}, {}},
      {"street prefix", {"", "", Cp1251("Лен")}, {0, 2}},
      {"house prefix", {"", "", "", "1"}, {0, 2}},
      {"house exact", {"", "", "", "10"}, {2}},
      {"flat", {"", "", "", "", "1"}, {0, 2}},
      {"two inputs together", {"", Cp1251("Ив"), Cp1251("Мира")}, {1}},
      {"no match", {"", Cp1251("Я")}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Search(c.query);
    Rows expected;
    for (const std::size_t record : c.found) expected.push_back(records[record]);
    EXPECT_EQ(ListRows(), expected);
    EXPECT_EQ(dialog_->m_Progress.GetPos(), 0);
    // The inputs keep what was typed; only the query's copy was aligned.
    char phone[32];
    dialog_->m_Phone.GetWindowText(phone, sizeof phone);
    EXPECT_EQ(std::string(phone), c.query.phone);
  }
}

TEST_F(CommandsTest, TableWithFewerFieldsFits) {
  // Three character fields: the inputs and columns beyond them are neither
  // compared nor filled.
  DbfWriter table({{"PHONE", 'C', kPhoneFieldWidth}, {"NAME", 'C', 20}, {"STREET", 'C', 20}});
  table.RightAlign(0);
  table.Add({"1", "a", "s"});
  table.Add({"2", "b", "s"});
  ASSERT_TRUE(table.WriteTo("phone.dbf"));
  dialog_ = std::make_unique<CDirectoryDlg>(nullptr);
  ASSERT_TRUE(dialog_->Create());
  EXPECT_TRUE(boxes_.empty());
  Search({"", "b", "", "9", "9"});
  EXPECT_EQ(ListRows(), (Rows{{"2", "b", "s", "", ""}}));
}

TEST_F(CommandsTest, SearchListsAtMost257Rows) {
  Rows records;
  for (int i = 0; i < 300; ++i) {
    records.push_back({std::to_string(i), Cp1251("Петров"), Cp1251("Мира"), "1", "1"});
  }
  ASSERT_NO_FATAL_FAILURE(Open(records));
  Search({"", Cp1251("Пет")});
  const std::vector<std::string> phones = Column(0);
  ASSERT_EQ(phones.size(), 257u);
  for (std::size_t i = 0; i < phones.size(); ++i) EXPECT_EQ(phones[i], std::to_string(i));
}

TEST_F(CommandsTest, SecondSearchClearsTheFirst) {
  ASSERT_NO_FATAL_FAILURE(Open(SearchRecords()));
  Search({"", Cp1251("Ив")});
  EXPECT_EQ(ListRows().size(), 3u);
  Search({"", Cp1251("Пет")});
  EXPECT_EQ(Column(0), (std::vector<std::string>{"1234"}));
  Search({"", Cp1251("Я")});
  EXPECT_TRUE(ListRows().empty());
}

// A table cut since the window opened, by a program that takes no lock: the
// next search lists only the records that the file still holds and says on
// standard error, once for that size, that the rest are missing.
TEST_F(CommandsTest, ASearchAfterTheTableWasCutListsWhatIsLeftAndWarns) {
  const Rows records = SearchRecords();
  ASSERT_NO_FATAL_FAILURE(Open(records));
  Search({});
  ASSERT_EQ(ListRows(), records);

  const std::uintmax_t header = 32 + 5 * 32 + 1;
  const std::uintmax_t record =
      1 + kPhoneFieldWidth + kSurnameWidth + kStreetWidth + kHouseWidth + kFlatWidth;
  std::error_code error;
  // Three whole records and a part of the fourth.
  std::filesystem::resize_file("phone.dbf", header + 3 * record + 10, error);
  // Windows keeps every other open off a file that is open for exclusive use.
  if (error) GTEST_SKIP() << "the system keeps other programs off the open table";

  const std::string warning = "warning: phone.dbf: holds only 3 of the 6 records that its header counts";
  for (const bool warned : {true, false}) {
    SCOPED_TRACE(warned ? "the first search after the cut" : "the next one");
    testing::internal::CaptureStderr();
    Search({});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ListRows(), Rows(records.begin(), records.begin() + 3));
    EXPECT_EQ(said.find(warning) != std::string::npos, warned) << said;
  }
}

// A table that another program replaces while the window is open (mv over
// it, as an update of the directory comes): each search lists what the name
// gives now. One that can no longer be used is said in a box, with the
// reason on standard error, as at the start; the window stays, lists
// nothing, and the next search opens the table that the name gives then.
TEST_F(CommandsTest, ASearchFollowsATableReplacedWhileTheWindowIsOpen) {
  const Rows records = SearchRecords();
  ASSERT_NO_FATAL_FAILURE(Open(records));
  Search({"", Cp1251("Ив")});
  ASSERT_EQ(ListRows().size(), 3u);
  // Puts a table in place of phone.dbf by a rename; false where the system
  // keeps every rename off a file that is open for exclusive use (Windows).
  const auto replace = [](const DbfWriter& table) {
    std::error_code error;
    return table.WriteTo("phone.dbf.new") &&
           (std::filesystem::rename("phone.dbf.new", "phone.dbf", error), !error);
  };
  const Rows renewed = {{"9", Cp1251("Иволгин И.И."), Cp1251("Мира"), "1", "2"}};
  DbfWriter fresh = DirectoryTable(20, 24);
  for (const Row& record : renewed) fresh.Add(record);
  if (!replace(fresh)) GTEST_SKIP() << "the system keeps other programs off the open table";
  Search({"", Cp1251("Ив")});
  EXPECT_EQ(ListRows(), renewed);
  EXPECT_TRUE(boxes_.empty());

  DbfWriter damaged = DirectoryTable();
  damaged.Add(records[0]);
  damaged.SetRecordLength(20);
  ASSERT_TRUE(replace(damaged));
  testing::internal::CaptureStderr();
  Search({"", Cp1251("Ив")});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(FirstLine(err).rfind("phone.dbf: is damaged: ", 0), 0u) << err;
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Ошибка базы phone.dbf");
  EXPECT_EQ(boxes_[0].caption, "Ошибка");
  EXPECT_EQ(boxes_[0].type, MB_OK);
  EXPECT_TRUE(boxes_[0].hasOwner);
  EXPECT_TRUE(ListRows().empty());
  EXPECT_EQ(dialog_->m_Progress.GetPos(), 0);

  // Mended: the next search opens it, held as at the start.
  ASSERT_TRUE(replace(fresh));
  Search({"", Cp1251("Ив")});
  EXPECT_EQ(ListRows(), renewed);
  EXPECT_EQ(boxes_.size(), 1u);
  TStreamFile reader;
  EXPECT_NE(reader.OpenShared(TString("phone.dbf")), 0u);
}

TEST_F(CommandsTest, ProgressBarMovesDuringTheScanAndEndsAtZero) {
  Rows records(5000, Row{"1", Cp1251("Петров"), Cp1251("Мира"), "1", "1"});
  ASSERT_NO_FATAL_FAILURE(Open(records));
  std::vector<int> positions;
  WindowDriver::WatchProgress(dialog_->m_Progress, [&](int value) { positions.push_back(value); });
  // A frame passes between two readings of the draw clock, so that every
  // move is drawn, as on a table that takes long to scan.
  std::int64_t now = 0;
  SetDrawClockHook([&now] { return now += 20000; });
  Search({"", Cp1251("Я")});  // no record matches: the whole table is scanned
  SetDrawClockHook(nullptr);
  EXPECT_TRUE(ListRows().empty());
  ASSERT_GE(positions.size(), 3u);
  EXPECT_EQ(positions.back(), 0);
  for (std::size_t i = 0; i + 1 < positions.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "move " << i);
    EXPECT_GT(positions[i], 0);
    EXPECT_LT(positions[i], 100);
    if (i > 0) {
      EXPECT_GT(positions[i], positions[i - 1]);
    }
  }
  EXPECT_EQ(dialog_->m_Progress.GetPos(), 0);
}

TEST_F(CommandsTest, HeaderClickSortsWithEqualKeysChangingPlaces) {
  ASSERT_NO_FATAL_FAILURE(
      Open({{"1", "x", "a", "", ""}, {"2", "x", "b", "", ""}, {"3", "x", "c", "", ""}}));
  Search({});
  ASSERT_EQ(Column(0), (std::vector<std::string>{"1", "2", "3"}));
  ClickHeader(1);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"3", "1", "2"}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"c", "a", "b"}));
  ClickHeader(1);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"2", "3", "1"}));
}

TEST_F(CommandsTest, HeaderClickSortsWholeRowsByBytes) {
  struct Case {
    const char* what;
    int column;
    std::vector<std::string> keys;    // in record order
    std::vector<std::string> sorted;  // after the click
  };
  const Case cases[] = {
      {"numbers as text", 3, {"9", "10", "", "1"}, {"", "1", "10", "9"}},
      {"Windows-1251 byte order",
       1,
       {Cp1251("а"), Cp1251("Я"), Cp1251("ё"), Cp1251("Ё"), "A", Cp1251("Б")},
       {"A", Cp1251("Ё"), Cp1251("ё"), Cp1251("Б"), Cp1251("Я"), Cp1251("а")}},
      {"prefix first", 2, {"ab", "a", "abc"}, {"a", "ab", "abc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rows records;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      Row record{std::to_string(i), "n" + std::to_string(i), "s", "h", "f"};
      record[static_cast<std::size_t>(c.column)] = c.keys[i];
      records.push_back(record);
    }
    ASSERT_NO_FATAL_FAILURE(Open(records));
    Search({});
    ClickHeader(c.column);
    EXPECT_EQ(Column(c.column), c.sorted);
    // All five cells of a row moved together.
    for (const Row& row : ListRows()) {
      const std::size_t record = static_cast<std::size_t>(std::stoi(row[0]));
      EXPECT_EQ(row[1], c.column == 1 ? c.keys[record] : "n" + row[0]);
      EXPECT_EQ(row[static_cast<std::size_t>(c.column)], c.keys[record]);
    }
    dialog_.reset();
  }
}

TEST_F(CommandsTest, SortLeavesTheSelectionAtItsPosition) {
  ASSERT_NO_FATAL_FAILURE(Open({{"1", "b", "", "", ""}, {"2", "c", "", "", ""}, {"3", "a", "", "", ""}}));
  Search({});
  WindowDriver::ClickRow(dialog_->m_Results, 0);
  ASSERT_EQ(dialog_->m_Results.GetSelectionMark(), 0);
  ClickHeader(1);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(dialog_->m_Results.GetSelectionMark(), 0);
}

TEST_F(CommandsTest, ColumnClickResultIsZeroAndAnUnknownColumnChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(Open({{"2", "b", "", "", ""}, {"1", "a", "", "", ""}}));
  Search({});
  struct Case {
    int column;
    std::vector<std::string> phones;
  };
  const Case cases[] = {{5, {"2", "1"}}, {-1, {"2", "1"}}, {100, {"2", "1"}}, {0, {"1", "2"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column);
    NMLISTVIEW notification;
    notification.hdr.idFrom = IDC_RESULTS;
    notification.hdr.code = LVN_COLUMNCLICK;
    notification.iSubItem = c.column;
    LRESULT result = 7;
    EXPECT_TRUE(static_cast<CDialog&>(*dialog_).OnNotify(&notification.hdr, &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Column(0), c.phones);
  }
}

TEST_F(CommandsTest, LongCellsKeepEveryByteWhenSortedAndSaved) {
  const std::string a(255, '\xC0');  // 255 × А, a full character field
  const std::string b = std::string(254, '\xC0') + '\xC1';
  ASSERT_NO_FATAL_FAILURE(Open({{"1", b, "", "", ""}, {"2", a, "", "", ""}}, 255));
  Search({});
  ClickHeader(1);
  EXPECT_EQ(Column(1), (std::vector<std::string>{a, b}));
  Save(folder_.Path("long.txt"));
  EXPECT_EQ(ReadBytes(folder_.Path("long.txt")), "2  " + a + "        \r\n" + "1  " + b + "        \r\n");
}

TEST_F(CommandsTest, SaveWritesEveryRowInListOrder) {
  ASSERT_NO_FATAL_FAILURE(Open({{"1", "2", "3", "4", "5"}}));
  Search({});
  Save(folder_.Path("out.txt"));
  ASSERT_EQ(fileDialogs_.size(), 1u);
  EXPECT_FALSE(fileDialogs_[0].open);
  EXPECT_EQ(fileDialogs_[0].defaultExt, "txt");
  EXPECT_EQ(fileDialogs_[0].flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  const std::string line = "1  2  3  4  5  \r\n";
  ASSERT_EQ(line.size(), 17u);
  EXPECT_EQ(ReadBytes(folder_.Path("out.txt")), line);
  EXPECT_TRUE(boxes_.empty());
  // The list is only read.
  EXPECT_EQ(ListRows(), (Rows{{"1", "2", "3", "4", "5"}}));
}

TEST_F(CommandsTest, SaveFollowsTheSortAndGivesTheSameBytesTwice) {
  ASSERT_NO_FATAL_FAILURE(
      Open({{"2", Cp1251("Петров"), "", "", ""}, {"1", Cp1251("Иванов"), "", "", "7"}}));
  Search({});
  Save(folder_.Path("found.txt"));
  const std::string found = ReadBytes(folder_.Path("found.txt"));
  EXPECT_EQ(found, "2  " + Cp1251("Петров") + "        \r\n1  " + Cp1251("Иванов") + "      7  \r\n");
  Save(folder_.Path("found.txt"));
  EXPECT_EQ(ReadBytes(folder_.Path("found.txt")), found);
  ClickHeader(0);
  Save(folder_.Path("sorted.txt"));
  EXPECT_EQ(ReadBytes(folder_.Path("sorted.txt")),
            "1  " + Cp1251("Иванов") + "      7  \r\n2  " + Cp1251("Петров") + "        \r\n");
}

TEST_F(CommandsTest, SaveOfAnEmptyListEmptiesTheFile) {
  ASSERT_NO_FATAL_FAILURE(Open({{"1", "a", "", "", ""}}));
  Search({"", "z"});
  ASSERT_TRUE(ListRows().empty());
  struct Case {
    const char* what;
    bool existed;
  };
  for (const Case c : {Case{"new file", false}, Case{"existing file", true}}) {
    SCOPED_TRACE(c.what);
    const std::string path = folder_.Path(std::string(c.what) + ".txt");
    if (c.existed) {
      ASSERT_TRUE(WriteBytes(path, "old contents\r\n"));
    }
    Save(path);
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadBytes(path), "");
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(CommandsTest, SaveAddsTheDefaultExtensionToANameWithoutOne) {
  ASSERT_NO_FATAL_FAILURE(Open({{"1", "a", "", "", ""}}));
  Search({});
  struct Case {
    const char* chosen;
    const char* written;
  };
  const Case cases[] = {{"plain", "plain.txt"}, {"kept.dat", "kept.dat"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    Save(folder_.Path(c.chosen));
    EXPECT_EQ(ReadBytes(folder_.Path(c.written)), "1  a        \r\n");
  }
  EXPECT_FALSE(FileExists(folder_.Path("plain")));
}

TEST_F(CommandsTest, CancelTouchesNothing) {
  ASSERT_NO_FATAL_FAILURE(Open({{"1", "a", "", "", ""}}));
  Search({});
  ASSERT_TRUE(WriteBytes(folder_.Path("kept.txt"), "kept"));
  Save(std::nullopt);
  EXPECT_EQ(fileDialogs_.size(), 1u);
  EXPECT_EQ(ReadBytes(folder_.Path("kept.txt")), "kept");
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(ListRows().size(), 1u);
}

TEST_F(CommandsTest, PathThatCannotBeCreatedIsReported) {
  ASSERT_NO_FATAL_FAILURE(Open({{"1", "a", "", "", ""}}));
  Search({});
  const std::string path = folder_.Path("missing folder/out.txt");
  testing::internal::CaptureStderr();
  Save(path);
  const std::string err = testing::internal::GetCapturedStderr();
  // "<the part that failed>: <the system's reason>", one line before the
  // box's echo: the folder that is missing, not the file.
  const std::string folder = folder_.Path("missing folder");
  EXPECT_EQ(err.rfind(folder + ": ", 0), 0u) << err;
  EXPECT_GT(FirstLine(err).size(), folder.size() + 3) << err;
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Немогу создать файл по адресу " + path);
  EXPECT_EQ(boxes_[0].caption, "Ошибка");
  EXPECT_EQ(boxes_[0].type, MB_OK);
  EXPECT_TRUE(boxes_[0].hasOwner);
  EXPECT_FALSE(FileExists(path));
  EXPECT_EQ(ListRows().size(), 1u);
}

// A folder that takes no new file beside the chosen one (here one whose
// hidden names every open refuses) still has the list saved, into the old
// file itself, without a word; no copy is left behind.
TEST_F(CommandsTest, AFolderThatTakesNoNewFileStillTakesTheList) {
  ASSERT_NO_FATAL_FAILURE(Open({{"1", "a", "", "", ""}}));
  Search({});
  const std::string path = folder_.Path("list.txt");
  ASSERT_TRUE(WriteBytes(path, "an old list, longer than the new one\r\n"));
  FaultyFileSystem faults;
  faults.FailOpensOf(folder_.Path("."), TFileSystem::kNoAccess);
  testing::internal::CaptureStderr();
  {
    TFileSystemOverride use(faults);
    Save(path);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(ReadBytes(path), "1  a        \r\n");
  EXPECT_EQ(HiddenFiles(), std::vector<std::string>{});
}

TEST_F(CommandsTest, SaveOverTheOpenTableFailsAndLeavesItWhole) {
  DbfWriter writer = DirectoryTable();
  writer.Add({"1", "a", "", "", ""});
  writer.Add({"2", "b", "", "", ""});
  const std::vector<std::uint8_t> image = writer.Bytes();
  const std::string table(image.begin(), image.end());
  ASSERT_NO_FATAL_FAILURE(Open({{"1", "a", "", "", ""}, {"2", "b", "", "", ""}}));
  Search({});
  testing::internal::CaptureStderr();
  Save(folder_.Path("phone.dbf"));
  EXPECT_EQ(FirstLine(testing::internal::GetCapturedStderr()),
            folder_.Path("phone.dbf") + ": it is held by another program\n");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Немогу создать файл по адресу " + folder_.Path("phone.dbf"));
  EXPECT_EQ(boxes_[0].caption, "Ошибка");
  // The table still serves searches.
  Search({"", "b"});
  EXPECT_EQ(Column(0), (std::vector<std::string>{"2"}));
  // Read once the window is gone, since the held table may keep out any
  // reader.
  dialog_.reset();
  EXPECT_EQ(ReadBytes(folder_.Path("phone.dbf")), table);
}

// A disk with room for so many bytes: the write that reaches the end moves
// what still fits, and every later one fails with a full disk, as the system
// does.
class FullDisk : public TFileSystemWrapper {
 public:
  explicit FullDisk(std::uint32_t room) : room_(room) {}
  std::int64_t Write(Handle handle, const void* buffer, std::uint32_t count,
                     std::uint32_t& error) override {
    if (room_ == 0 && count > 0) {
      error = ErrorOf(kNoSpace);
      return -1;
    }
    const std::int64_t moved = TFileSystemWrapper::Write(handle, buffer, std::min(count, room_), error);
    if (moved > 0) room_ -= static_cast<std::uint32_t>(moved);
    return moved;
  }

 private:
  std::uint32_t room_;
};

// A disk that fills midway, over an old list and where there was none: the
// box says the file could not be written, standard error says why, and the
// old list keeps every byte (no list stays none); no temporary file is left.
TEST_F(CommandsTest, AFullDiskKeepsTheOldListWhole) {
  Rows records;
  for (int i = 0; i < 40; ++i) records.push_back({std::to_string(100 + i), "name", "street", "1", "2"});
  ASSERT_NO_FATAL_FAILURE(Open(records));
  Search({});
  std::string oldList;
  for (int i = 0; i < 30; ++i) oldList += "an old line of the good list " + std::to_string(i) + "\r\n";
  for (const bool existed : {true, false}) {
    SCOPED_TRACE(existed ? "over a good list" : "a new list");
    boxes_.clear();
    const std::string path = folder_.Path(existed ? "good.txt" : "full.txt");
    if (existed) {
      ASSERT_TRUE(WriteBytes(path, oldList));
    }
    // Room for less than the new list, more than nothing.
    FullDisk disk(static_cast<std::uint32_t>(oldList.size() / 2));
    testing::internal::CaptureStderr();
    {
      TFileSystemOverride use(disk);
      Save(path);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Немогу записать файл по адресу " + path);
    EXPECT_EQ(boxes_[0].caption, "Ошибка");
    EXPECT_EQ(boxes_[0].type, MB_OK);
    EXPECT_TRUE(boxes_[0].hasOwner);
    EXPECT_EQ(FirstLine(err),
              path + ": " +
                  TStreamFile::ErrorText(SystemFileSystem().ErrorOf(TFileSystem::kNoSpace)).Data() +
                  "\n");
    if (existed) {
      EXPECT_EQ(ReadBytes(path), oldList);
    } else {
      EXPECT_FALSE(FileExists(path));
    }
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>{});
  }
}

// A disk that fills during the save, or a flush that fails, is reported in
// the save's box; an interrupted write is carried on and nothing is said.
TEST_F(CommandsTest, SaveReportsAWriteOrFlushThatTheSystemFails) {
  using F = FaultyFileSystem;
  ASSERT_NO_FATAL_FAILURE(Open({{"1", "2", "3", "4", "5"}, {"6", "7", "8", "9", "0"}}));
  Search({});
  struct Case {
    const char* what;
    std::function<void(F&)> plan;
    TFileSystem::Failure reported;  // kOtherFailure: nothing is reported
  };
  const std::string all = "1  2  3  4  5  \r\n6  7  8  9  0  \r\n";
  const std::string old = "the old list\r\n";
  const Case cases[] = {
      {"ENOSPC from the fifth write on", [](F& f) { f.Fail(F::kWrite, 5, TFileSystem::kNoSpace, true); },
       TFileSystem::kNoSpace},
      {"one failed write", [](F& f) { f.Fail(F::kWrite, 3, TFileSystem::kIoFailure); },
       TFileSystem::kIoFailure},
      {"the flush fails", [](F& f) { f.Fail(F::kFlush, 1, TFileSystem::kIoFailure); },
       TFileSystem::kIoFailure},
      {"a disk full found only by the flush", [](F& f) { f.Fail(F::kFlush, 1, TFileSystem::kNoSpace); },
       TFileSystem::kNoSpace},
      {"the rename fails", [](F& f) { f.Fail(F::kReplace, 1, TFileSystem::kIoFailure); },
       TFileSystem::kIoFailure},
      {"an interrupted write", [](F& f) { f.Fail(F::kWrite, 2, TFileSystem::kInterrupted); },
       TFileSystem::kOtherFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.clear();
    const std::string path = folder_.Path("faulty.txt");
    ASSERT_TRUE(WriteBytes(path, old));
    F faults;
    c.plan(faults);
    testing::internal::CaptureStderr();
    {
      TFileSystemOverride use(faults);
      Save(path);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.reported != TFileSystem::kOtherFailure) {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0].text, "Немогу записать файл по адресу " + path);
      EXPECT_EQ(boxes_[0].caption, "Ошибка");
      EXPECT_EQ(boxes_[0].type, MB_OK);
      EXPECT_EQ(
          FirstLine(err),
          path + ": " + TStreamFile::ErrorText(SystemFileSystem().ErrorOf(c.reported)).Data() + "\n");
      EXPECT_EQ(ReadBytes(path), old);
    } else {
      EXPECT_TRUE(boxes_.empty());
      EXPECT_EQ(err, "");
      EXPECT_EQ(ReadBytes(path), all);
    }
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>{});
  }
  // The table was read through the same file system and still serves.
  Search({"", "7"});
  EXPECT_EQ(Column(0), (std::vector<std::string>{"6"}));
}

#ifndef _WIN32
// A saved list replaces the file that a link leads to (one that exists, or
// one that a dangling link names), keeps the old file's permissions, and the
// link stays a link.
TEST_F(CommandsTest, SaveThroughALinkReplacesTheFileItLeadsToWithItsPermissions) {
  ASSERT_NO_FATAL_FAILURE(Open({{"1", "2", "3", "4", "5"}}));
  Search({});
  ASSERT_EQ(mkdir(folder_.Path("lists").c_str(), 0755), 0);
  for (const bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "a dangling link" : "a link to a list");
    const std::string name = dangling ? "new.txt" : "old.txt";
    const std::string file = folder_.Path("lists/" + name);
    const std::string link = folder_.Path("link-" + name);
    if (!dangling) {
      ASSERT_TRUE(WriteBytes(file, "old\r\n"));
      ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    }
    ASSERT_EQ(symlink(("lists/" + name).c_str(), link.c_str()), 0);
    Save(link);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(ReadBytes(file), "1  2  3  4  5  \r\n");
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    if (!dangling) {
      ASSERT_EQ(stat(file.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, 0600u);
    }
  }
  EXPECT_EQ(HiddenFiles(), std::vector<std::string>{});
}
#endif

}  // namespace
