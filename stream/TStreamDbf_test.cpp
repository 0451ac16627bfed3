#include "stream/TStreamDbf.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
// Left over from 16-bit pointers: names that the tests use.
#undef far
#undef near
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "stream/DbfWriter.h"
#include "stream/FileSystem.h"
#include "testing/FaultyFileSystem.h"
#include "testing/TestFolder.h"
#include "testing/TodayBytes.h"

namespace {

// The directory's layout: phone (right-aligned), surname, street, house, flat.
DbfWriter DirectoryWriter() {
  // The fields take 8 + 30 + 30 + 5 + 5 = 78 bytes and the deletion flag one more, so records have
  // 79 bytes; the header has 32 + 5 * 32 + 1 = 193. Many expected sizes below are built from 79
  // and 193.
  DbfWriter writer(
      {{"PHONE", 'C', 8}, {"FIO", 'C', 30}, {"STREET", 'C', 30}, {"HOUSE", 'C', 5}, {"FLAT", 'C', 5}});
  writer.RightAlign(0);
  // Returned by value, so each test can spoil the length, count or terminator of its own writer
  // without touching another's.
  return writer;
}

// None of the values begins or ends with a space, so a row that ReadRecord has trimmed can be
// compared with this list directly.
std::vector<std::string> Subscriber(int n) {
  return {std::to_string(100000 + n), "Surname" + std::to_string(n) + " A.B.",
          "Street" + std::to_string(n % 7), std::to_string(n % 50), std::to_string(n % 9)};
}

#ifdef _WIN32
// A named pipe that no program has connected to, in a table's place, with
// an instance for each of a few opens (an instance that a client left takes
// no other); it goes with the object.
class NamedPipe {
 public:
  NamedPipe() {
    static int count = 0;
    // The process id keeps test programs that run side by side apart, and the counter keeps the
    // objects inside one program apart.
    path_ = "\\\\.\\pipe\\zorgul-table-" + std::to_string(::GetCurrentProcessId()) + "-" +
            std::to_string(++count);
    // CreateNamedPipeA reports failure by INVALID_HANDLE_VALUE, not by null. Ok and the destructor
    // test for the same value, so a partly built object can still be destroyed.
    for (HANDLE& instance : instances_) {
      instance = ::CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE,
                                    PIPE_UNLIMITED_INSTANCES, 512, 512, 0, nullptr);
    }
  }
  ~NamedPipe() {
    for (const HANDLE instance : instances_) {
      if (instance != INVALID_HANDLE_VALUE) ::CloseHandle(instance);
    }
  }
  // The destructor closes the handles, so a copy would close them a second time.
  NamedPipe(const NamedPipe&) = delete;
  NamedPipe& operator=(const NamedPipe&) = delete;
  bool Ok() const {
    for (const HANDLE instance : instances_) {
      if (instance == INVALID_HANDLE_VALUE) return false;
    }
    return true;
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  HANDLE instances_[4];
};
#endif

std::vector<std::string> Texts(const std::vector<TString>& row) {
  std::vector<std::string> texts;
  // The text is taken from Data() up to its first NUL, so bytes behind a NUL inside a field do not
  // show in the comparison.
  for (const TString& s : row) texts.emplace_back(s.Data());
  return texts;
}

class TStreamDbfTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.Ok()); }
  std::string Write(const DbfWriter& writer, const std::string& name = "t.dbf") {
    std::string path = dir_.Path(name);
    EXPECT_TRUE(writer.WriteTo(path));
    return path;
  }
  std::string WriteBytes(const std::vector<std::uint8_t>& bytes, const std::string& name = "t.dbf") {
    std::string path = dir_.Path(name);
    EXPECT_TRUE(TestFolder::WriteBytes(path, bytes));
    return path;
  }
  TestFolder dir_;
};

TEST_F(TStreamDbfTest, NewTableIsClosedAndEmpty) {
  TStreamDbf table;
  EXPECT_FALSE(table.IsOpen());
  EXPECT_EQ(table.RecordCount, 0u);
  EXPECT_EQ(table.HeaderLength, 0u);
  EXPECT_EQ(table.RecordLength, 0u);
  EXPECT_EQ(table.CurrentRecord, 0u);
  EXPECT_FALSE(table.Writable);
  EXPECT_EQ(table.Fields.Count, 0u);
  EXPECT_EQ(table.Fields.Capacity, 16u);
}

TEST_F(TStreamDbfTest, OpenReadsTheHeaderAndTheFields) {
  DbfWriter writer = DirectoryWriter();
  for (int i = 0; i < 3; ++i) writer.Add(Subscriber(i));
  TStreamDbf table;
  ASSERT_FALSE(table.Open(Write(writer).c_str(), false));
  EXPECT_TRUE(table.IsOpen());
  EXPECT_EQ(table.RecordCount, 3u);
  EXPECT_EQ(table.HeaderLength, 32 + 5 * 32 + 1);
  EXPECT_EQ(table.RecordLength, 79);
  ASSERT_EQ(table.Fields.Count, 5u);
  // Offsets count from the deletion flag at 0, so the first field starts at 1 and each next one
  // where the last ended: 1 + 8 = 9, 9 + 30 = 39, 39 + 30 = 69, 69 + 5 = 74.
  const struct {
    const char* name;
    std::uint32_t offset;
    std::uint32_t width;
  } expected[] = {{"PHONE", 1, 8}, {"FIO", 9, 30}, {"STREET", 39, 30}, {"HOUSE", 69, 5}, {"FLAT", 74, 5}};
  for (std::uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const TDbfField* field = table.Fields.Get(i);
    EXPECT_STREQ(field->Name.Data(), expected[i].name);
    // 67 is the code of the letter 'C'.
    EXPECT_EQ(field->Type, 67u);
    EXPECT_EQ(field->Offset, expected[i].offset);
    EXPECT_EQ(field->Width, expected[i].width);
  }
  EXPECT_EQ(table.CurrentRecord, 0u);
  EXPECT_EQ(table.SeekBy(0), table.HeaderLength) << "Open ends with Go(0)";
}

TEST_F(TStreamDbfTest, TableWithoutRecordsOpens) {
  DbfWriter writer = DirectoryWriter();
  TStreamDbf table;
  ASSERT_FALSE(table.Open(Write(writer).c_str(), false));
  EXPECT_EQ(table.RecordCount, 0u);
  // Record 0 does not exist here, yet Go(0) is allowed and leaves the stream right behind the
  // header.
  table.Go(0);
  EXPECT_EQ(table.SeekBy(0), table.HeaderLength);
}

TEST_F(TStreamDbfTest, FieldNamesEndAtTheirFirstNulAndLoseTheirSpaces) {
  // A descriptor has 11 bytes for the name. The string with a NUL inside is built with its length,
  // since the constructor from a plain literal would stop at the NUL and the case would test
  // nothing new.
  const struct {
    std::string stored;
    const char* name;
  } cases[] = {
      {"ABCDE", "ABCDE"},                // five letters, six NULs
      {"ABCDEFGHIJK", "ABCDEFGHIJK"},    // eleven letters, no NUL
      {"  AB C  ", "AB C"},              // surrounding spaces dropped
      {std::string("AB\0CD", 5), "AB"},  // the first NUL ends it
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DbfWriter writer({{c.stored, 'C', 4}});
    TStreamDbf table;
    ASSERT_FALSE(table.Open(Write(writer).c_str(), false));
    ASSERT_EQ(table.Fields.Count, 1u);
    EXPECT_STREQ(table.Fields.Get(0)->Name.Data(), c.name);
  }
}

// A displacement of 0 means that none is given. For the second field the running offset is 1 + 4 =
// 5, so 5 is taken and its neighbours 4 and 6 are refused. 0x10000005 differs from 5 in a high bit
// alone and shows that all 32 bits are compared.
TEST_F(TStreamDbfTest, DisplacementIsEitherZeroOrTheRunningOffset) {
  const struct {
    std::uint32_t second;  // displacement given for the second field (width 3 after 4)
    bool fails;
  } cases[] = {{0, false}, {5, false}, {4, true}, {6, true}, {1, true}, {0x10000005, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    DbfWriter writer({{"A", 'C', 4, 1}, {"B", 'C', 3, c.second}, {"C", 'C', 2}});
    writer.Add({"aaaa", "bbb", "cc"});
    TStreamDbf table;
    EXPECT_EQ(table.Open(Write(writer).c_str(), false), c.fails);
    EXPECT_EQ(table.IsOpen(), !c.fails);
    if (!c.fails) {
      ASSERT_EQ(table.Fields.Count, 3u);
      EXPECT_EQ(table.Fields.Get(1)->Offset, 5u);
      // The third field gives no displacement, and its place is still 5 + 3 = 8, worked out from
      // the widths.
      EXPECT_EQ(table.Fields.Get(2)->Offset, 8u);
    }
  }
}

TEST_F(TStreamDbfTest, OtherFieldTypesKeepTheirLetter) {
  DbfWriter writer({{"N", 'N', 5}, {"D", 'D', 8}, {"L", 'L', 1}, {"C", 'C', 3}});
  TStreamDbf table;
  ASSERT_FALSE(table.Open(Write(writer).c_str(), false));
  ASSERT_EQ(table.Fields.Count, 4u);
  EXPECT_EQ(table.Fields.Get(0)->Type, static_cast<std::uint32_t>('N'));
  EXPECT_EQ(table.Fields.Get(1)->Type, static_cast<std::uint32_t>('D'));
  EXPECT_EQ(table.Fields.Get(2)->Type, static_cast<std::uint32_t>('L'));
  EXPECT_EQ(table.Fields.Get(3)->Type, static_cast<std::uint32_t>('C'));
  // 1 for the flag, then 5 + 8 + 1 make 15: widths of all types count towards the offset in the
  // same way.
  EXPECT_EQ(table.Fields.Get(3)->Offset, 15u);
}

// Each case a table that Open must refuse, leaving the stream closed, and the
// kind of fault that it names.
TEST_F(TStreamDbfTest, MalformedTablesAreRefusedCleanly) {
  DbfWriter directory = DirectoryWriter();
  for (int i = 0; i < 4; ++i) directory.Add(Subscriber(i));
  const std::vector<std::uint8_t> good = directory.Bytes();

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    TDbfRefusal::Kind cause;
  };
  std::vector<Case> cases;
  const auto cut = [&good](std::size_t size) {
    return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
  };
  cases.push_back({"empty file", {}, TDbfRefusal::kShortHeader});
  cases.push_back({"ten bytes", cut(10), TDbfRefusal::kShortHeader});
  cases.push_back({"31 bytes", cut(31), TDbfRefusal::kShortHeader});
  cases.push_back({"header alone", cut(32), TDbfRefusal::kShorterThanHeader});
  cases.push_back({"cut inside a descriptor", cut(32 + 32 * 2 + 17), TDbfRefusal::kShorterThanHeader});
  cases.push_back({"cut before the terminator", cut(32 + 32 * 5), TDbfRefusal::kShorterThanHeader});
  {
    DbfWriter w = DirectoryWriter();
    w.SetHeaderLength(2000);
    w.Add(Subscriber(1));
    cases.push_back({"HeaderLength beyond the file", w.Bytes(), TDbfRefusal::kShorterThanHeader});
  }
  {
    DbfWriter w({});
    w.SetHeaderLength(31);
    w.SetRecordLength(1);
    w.Add({});
    cases.push_back({"HeaderLength inside the header", w.Bytes(), TDbfRefusal::kHeaderLengthTooSmall});
  }
  {
    DbfWriter w = DirectoryWriter();
    w.SetRecordLength(78);
    w.Add(Subscriber(1));
    cases.push_back({"fields one byte past RecordLength", w.Bytes(), TDbfRefusal::kFieldOutsideRecord});
  }
  {
    DbfWriter w = DirectoryWriter();
    w.SetRecordLength(8);
    cases.push_back({"fields far past RecordLength", w.Bytes(), TDbfRefusal::kFieldOutsideRecord});
  }
  {
    DbfWriter w = DirectoryWriter();
    w.SetRecordLength(0);
    w.Add(Subscriber(1));
    cases.push_back({"RecordLength 0 with fields", w.Bytes(), TDbfRefusal::kFieldOutsideRecord});
  }
  {
    DbfWriter w({});
    w.SetRecordLength(0);
    w.SetRecordCount(10);
    cases.push_back({"RecordLength 0 without fields", w.Bytes(), TDbfRefusal::kFieldOutsideRecord});
  }
  {
    DbfWriter w({{"A", 'C', 4}, {"B", 'C', 4, 9}});
    cases.push_back({"displacement past the running offset", w.Bytes(), TDbfRefusal::kDisplacement});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteBytes(c.bytes);
    TStreamDbf table;
    EXPECT_TRUE(table.Open(path.c_str(), false));
    EXPECT_FALSE(table.IsOpen());
    EXPECT_EQ(table.Refusal.Cause, c.cause) << table.Refusal.Text().Data();
    // A refused table is not written back either.
    TStreamDbf update;
    EXPECT_TRUE(update.Open(path.c_str(), true));
    EXPECT_FALSE(update.IsOpen());
    EXPECT_EQ(update.Refusal.Cause, c.cause);
    EXPECT_EQ(TestFolder::ReadBytes(path), c.bytes);
  }

  TStreamDbf missing;
  EXPECT_TRUE(missing.Open(dir_.Path("missing.dbf").c_str(), false));
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.Refusal.Cause, TDbfRefusal::kCannotOpen);
}

// What a refusal records besides its kind, and its words: the field, the
// byte offset, the value found and the bound, as a person needs them to find
// the fault in the file.
TEST_F(TStreamDbfTest, ARefusalNamesTheFieldTheOffsetAndTheValue) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool writable;
    TDbfRefusal expected;  // its Cause, Field, Offset, Value and Limit
    const char* text;
  };
  // The third field belongs at 1 + 8 + 30 = 39 and claims 12. Its descriptor starts at 32 + 2 * 32
  // = 96 and holds the displacement at byte 12, so the refusal points to offset 108.
  DbfWriter misplaced({{"PHONE", 'C', 8}, {"FIO", 'C', 30}, {"STREET", 'C', 30, 12}});
  DbfWriter narrow = DirectoryWriter();
  // The fields end at 9, 39, 69, 74 and 79. With a record length of 70 the fourth is the first
  // that does not fit, so the refusal names field 4 and not the last one.
  narrow.SetRecordLength(70);
  DbfWriter noFlag({});
  noFlag.SetRecordLength(0);
  DbfWriter lowHeader = DirectoryWriter();
  lowHeader.SetHeaderLength(20);
  // The file has the 193 bytes of the real header and one end byte, which gives the 194 in the
  // expected text.
  DbfWriter longHeader = DirectoryWriter();
  longHeader.SetHeaderLength(4000);
  DbfWriter counted = DirectoryWriter();
  counted.Add(Subscriber(1));
  // One record is present and three are counted: the file ends at 193 + 79 = 272 and would have to
  // reach 193 + 3 * 79 = 430. The end byte is left out so that it does not add to the 272.
  counted.SetRecordCount(3);
  counted.SetEndByte(false);
  const Case cases[] = {
      {"a short file",
       std::vector<std::uint8_t>(7, 3),
       false,
       {.Cause = TDbfRefusal::kShortHeader, .Value = 7, .Limit = 32},
       "is damaged: it ends after 7 bytes, before the 32 bytes of a dBase III header"},
      {"a header length below 32",
       lowHeader.Bytes(),
       false,
       {.Cause = TDbfRefusal::kHeaderLengthTooSmall, .Offset = 8, .Value = 20, .Limit = 32},
       "is damaged: its header length, 20 at byte offset 8, is below the 32 bytes of the header itself"},
      {"a file shorter than its header",
       longHeader.Bytes(),
       false,
       {.Cause = TDbfRefusal::kShorterThanHeader, .Offset = 8, .Value = 194, .Limit = 4000},
       "is damaged: it ends at byte 194, before its header length, 4000 at byte offset 8"},
      {"a displacement that is not the running offset",
       misplaced.Bytes(),
       false,
       {.Cause = TDbfRefusal::kDisplacement,
        .Field = 3,
        .Offset = 32 + 64 + 12,
        .Value = 12,
        .Limit = 39},
       "is damaged: field 3 (STREET) must start at byte 39 of the record (was 12, the displacement at "
       "byte "
       "offset 108)"},
      {"a field beyond the record",
       narrow.Bytes(),
       false,
       {.Cause = TDbfRefusal::kFieldOutsideRecord, .Field = 4, .Offset = 10, .Value = 74, .Limit = 70},
       "is damaged: field 4 (HOUSE) needs a record of 74 bytes, longer than the record length, 70 at "
       "byte "
       "offset 10"},
      {"no room for the deletion flag",
       noFlag.Bytes(),
       false,
       {.Cause = TDbfRefusal::kFieldOutsideRecord, .Offset = 10, .Value = 1, .Limit = 0},
       "is damaged: its record length, 0 at byte offset 10, leaves no room for the deletion flag"},
      {"a cut table for update",
       counted.Bytes(),
       true,
       {.Cause = TDbfRefusal::kCutForUpdate, .Value = 193 + 79, .Limit = 193 + 3 * 79},
       "is cut: it ends at byte 272, before the end of the records that its header counts, at byte 430; "
       "a "
       "cut table is not opened for update"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TStreamDbf table;
    EXPECT_TRUE(table.Open(WriteBytes(c.bytes).c_str(), c.writable));
    const TDbfRefusal& refusal = table.Refusal;
    // Members that a case does not name keep their defaults, so these comparisons also catch a
    // refusal that fills in a number it has no use for.
    EXPECT_EQ(refusal.Cause, c.expected.Cause);
    EXPECT_EQ(refusal.Field, c.expected.Field);
    EXPECT_EQ(refusal.Offset, c.expected.Offset);
    EXPECT_EQ(refusal.Value, c.expected.Value);
    EXPECT_EQ(refusal.Limit, c.expected.Limit);
    EXPECT_STREQ(refusal.Text().Data(), c.text);
  }

  // A field name from a damaged file is shown escaped.
  DbfWriter control({{"A", 'C', 4}, {"\x1B[2J\xC8", 'C', 4, 2}});
  TStreamDbf table;
  EXPECT_TRUE(table.Open(WriteBytes(control.Bytes()).c_str(), false));
  EXPECT_STREQ(table.Refusal.FieldName.Data(), "\x1B[2J\xC8");
  EXPECT_NE(std::string(table.Refusal.Text().Data()).find("field 2 (\\x1B[2J\\xC8) must start at byte 5"),
            std::string::npos)
      << table.Refusal.Text().Data();

  // A table that opens clears the refusal of the one before.
  EXPECT_FALSE(table.Open(Write(DirectoryWriter()).c_str(), false));
  // The same object is used again on purpose: a Cause left over from the failed Open would make a
  // good table look refused.
  EXPECT_EQ(table.Refusal.Cause, TDbfRefusal::kNone);
  EXPECT_STREQ(table.Refusal.Text().Data(), "");
}

// The refusals that come from the system: a file that cannot be had.
TEST_F(TStreamDbfTest, ARefusalFromTheSystemGivesItsWords) {
  DbfWriter writer = DirectoryWriter();
  const std::string path = Write(writer);
  TStreamFile holder;
  ASSERT_EQ(holder.OpenRead(path.c_str()), 0u);
  TStreamDbf table;
  EXPECT_TRUE(table.Open(path.c_str(), false));
  EXPECT_EQ(table.Refusal.Cause, TDbfRefusal::kCannotOpen);
  EXPECT_EQ(SystemFileSystem().KindOf(table.Refusal.SystemError), TFileSystem::kHeldElsewhere);
  EXPECT_STREQ(table.Refusal.Text().Data(), "cannot be opened: it is held by another program");
  holder.Close();

  EXPECT_TRUE(table.Open(dir_.Path("missing.dbf").c_str(), false));
  EXPECT_EQ(SystemFileSystem().KindOf(table.Refusal.SystemError), TFileSystem::kNotFound);
  EXPECT_STREQ(table.Refusal.Text().Data(),
               ("cannot be opened: " + SystemFileSystem().ErrorText(table.Refusal.SystemError)).Data());
}

// Reads of the header and the descriptors that the system cuts short or
// fails: the table is refused with where it happened, never read from stale
// bytes.
TEST_F(TStreamDbfTest, AShortOrFailedReadOfTheHeaderIsRefusedWithItsReason) {
  using F = FaultyFileSystem;
  DbfWriter writer = DirectoryWriter();
  writer.Add(Subscriber(1));
  const std::string path = Write(writer);
  const std::uint32_t eio = SystemFileSystem().ErrorOf(TFileSystem::kIoFailure);
  // Read 1 is the header, read 2 + n the descriptor of field n + 1.
  struct Case {
    const char* what;
    std::function<void(F&)> plan;
    TDbfRefusal expected;  // its Cause, Field, Offset, Value, Limit and SystemError
  };
  // A short read is followed by one of 0 bytes because the reader asks again for the rest; the 0
  // is what tells it that the file ends there. After 20 bytes and then an error, the offset
  // reported is 20, where the failing read began, not 0.
  const Case cases[] = {
      {"the header cut after 10 bytes",
       [](F& f) { f.Cut(F::kRead, 1, 10).Cut(F::kRead, 2, 0); },
       {.Cause = TDbfRefusal::kShortHeader, .Value = 10, .Limit = 32}},
      {"EIO on the header",
       [](F& f) { f.Fail(F::kRead, 1, TFileSystem::kIoFailure); },
       {.Cause = TDbfRefusal::kUnreadable, .Offset = 0, .SystemError = eio}},
      {"EIO after 20 bytes of the header",
       [](F& f) { f.Cut(F::kRead, 1, 20).Fail(F::kRead, 2, TFileSystem::kIoFailure); },
       {.Cause = TDbfRefusal::kUnreadable, .Offset = 20, .SystemError = eio}},
      {"the third descriptor cut after 17 bytes",
       [](F& f) { f.Cut(F::kRead, 4, 17).Cut(F::kRead, 5, 0); },
       {.Cause = TDbfRefusal::kDescriptorCut, .Field = 3, .Offset = 96, .Value = 17, .Limit = 32}},
      {"EIO on the fifth descriptor",
       [](F& f) { f.Fail(F::kRead, 6, TFileSystem::kIoFailure); },
       {.Cause = TDbfRefusal::kUnreadable, .Offset = 32 + 4 * 32, .SystemError = eio}},
      {"an interrupted read of a descriptor",
       [](F& f) { f.Fail(F::kRead, 3, TFileSystem::kInterrupted); },
       {.Cause = TDbfRefusal::kNone}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    F faults;
    c.plan(faults);
    // The override is set after the file was written, so the counted reads are those of Open. The
    // table is declared last and is therefore destroyed while the override still stands.
    TFileSystemOverride use(faults);
    TStreamDbf table;
    EXPECT_EQ(table.Open(path.c_str(), false), c.expected.Cause != TDbfRefusal::kNone);
    const TDbfRefusal& refusal = table.Refusal;
    EXPECT_EQ(refusal.Cause, c.expected.Cause) << refusal.Text().Data();
    EXPECT_EQ(refusal.Field, c.expected.Field);
    EXPECT_EQ(refusal.Offset, c.expected.Offset);
    EXPECT_EQ(refusal.Value, c.expected.Value);
    EXPECT_EQ(refusal.Limit, c.expected.Limit);
    EXPECT_EQ(refusal.SystemError, c.expected.SystemError);
    if (c.expected.Cause == TDbfRefusal::kUnreadable) {
      EXPECT_STREQ(refusal.Text().Data(),
                   ("cannot be read at byte offset " + std::to_string(c.expected.Offset) + ": " +
                    SystemFileSystem().ErrorText(eio).Data())
                       .c_str());
    }
    if (c.expected.Cause == TDbfRefusal::kNone) {
      EXPECT_EQ(table.Fields.Count, 5u);
    }
  }
}

// Past Open, a read that the system cuts short is not an error of the table:
// the search tests only the records whose bytes all arrived and then ends, as
// at the end of a cut file, and a record reads as spaces where its bytes did
// not come.
TEST_F(TStreamDbfTest, AShortReadInTheSearchOrARecordEndsLikeACutFile) {
  using F = FaultyFileSystem;
  DbfWriter writer = DirectoryWriter();
  for (int i = 0; i < 40; ++i) writer.Add(Subscriber(i));
  const std::string path = Write(writer);
  const std::uint32_t recordLength = 79;
  struct Case {
    const char* what;
    std::function<void(F&)> plan;  // counted from the search's first block
    int wanted;                    // the record whose surname is the query
    bool found;
    std::uint32_t record;  // where the search leaves record
  };
  const Case cases[] = {
      {"a hit among the records that arrived",
       [&](F& f) { f.Cut(F::kRead, 1, 5 * recordLength + 3).Cut(F::kRead, 2, 0); }, 3, true, 3},
      {"a hit beyond them is not reached",
       [&](F& f) { f.Cut(F::kRead, 1, 5 * recordLength + 3).Cut(F::kRead, 2, 0); }, 30, false, 40},
      {"EIO after the first 16 records of the read arrived",
       [&](F& f) { f.Cut(F::kRead, 1, 16 * recordLength).Fail(F::kRead, 2, TFileSystem::kIoFailure); },
       30, false, 40},
      {"an interrupted block read", [](F& f) { f.Fail(F::kRead, 1, TFileSystem::kInterrupted); }, 30,
       true, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TStreamDbf table;
    ASSERT_FALSE(table.Open(path.c_str(), false));
    // The faults are created after Open, so its reads of the header and descriptors do not count
    // and read 1 is the first of the search.
    F faults;
    c.plan(faults);
    TFileSystemOverride use(faults);
    std::vector<TString> query(5);
    // The whole surname with its initials is the query. "Surname3 A.B." has a space behind the
    // digit and so does not match "Surname30 A.B.".
    query[1] = TString(Subscriber(c.wanted)[1].c_str());
    std::uint32_t record = 0;
    EXPECT_EQ(table.Findvstrings(record, query), c.found);
    EXPECT_EQ(record, c.record);
  }

  TStreamDbf table;
  ASSERT_FALSE(table.Open(path.c_str(), false));
  table.Go(7);
  F faults;
  // 13 bytes arrive: the deletion flag, the 8 of the phone and 4 of the surname. The phone is
  // whole, the surname reads "Surn", and the rest is spaces that trimming turns into empty texts.
  faults.Cut(F::kRead, 1, 1 + 8 + 4).Cut(F::kRead, 2, 0);
  TFileSystemOverride use(faults);
  std::vector<TString> row = {"old", "old", "old", "old", "old"};
  table.ReadRecord(row);
  const std::vector<std::string> whole = Subscriber(7);
  EXPECT_EQ(Texts(row), (std::vector<std::string>{whole[0], whole[1].substr(0, 4), "", "", ""}));
  // The record counts as read although most of it did not come, so the next ReadRecord goes on
  // with record 8.
  EXPECT_EQ(table.CurrentRecord, 8u);
}

TEST_F(TStreamDbfTest, RecordLengthMayExceedTheFields) {
  // 79 is the exact fit; the larger lengths leave bytes behind the last field that belong to no
  // field and are no reason for a refusal.
  for (std::uint16_t length : {79, 80, 200}) {
    SCOPED_TRACE(length);
    DbfWriter writer = DirectoryWriter();
    writer.SetRecordLength(length);
    TStreamDbf table;
    EXPECT_FALSE(table.Open(Write(writer).c_str(), false));
    EXPECT_EQ(table.RecordLength, length);
  }
}

TEST_F(TStreamDbfTest, DescriptorsEndAtTheTerminatorOrAtHeaderLength) {
  const struct {
    const char* what;
    bool terminator;
    std::uint16_t padding;
    std::uint32_t fields;
  } cases[] = {
      {"standard", true, 0, 5},
      {"no terminator", false, 0, 5},
      {"padding after the terminator", true, 64, 5},
      {"odd padding after the terminator", true, 263, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DbfWriter writer = DirectoryWriter();
    writer.SetTerminator(c.terminator);
    writer.SetHeaderPadding(c.padding);
    writer.Add(Subscriber(5));
    TStreamDbf table;
    ASSERT_FALSE(table.Open(Write(writer).c_str(), false));
    EXPECT_EQ(table.Fields.Count, c.fields);
    EXPECT_EQ(table.HeaderLength, 32 + 32 * 5 + (c.terminator ? 1 : 0) + c.padding);
    std::vector<TString> row(5);
    // Reading the record proves that it is looked for at HeaderLength and not right behind the
    // last descriptor: with 263 bytes of padding it starts at 456.
    table.ReadRecord(row);
    EXPECT_EQ(Texts(row), Subscriber(5));
  }
}

TEST_F(TStreamDbfTest, HeaderLengthBelowSixtyFourReadsNoDescriptor) {
  DbfWriter writer({{"A", 'C', 4}});
  // A first descriptor would take bytes 32 to 63 and needs a header length of 64; 63 is one short.
  // The record length of 1 then covers the deletion flag alone and fits a table without fields.
  writer.SetHeaderLength(63);
  writer.SetRecordLength(1);
  TStreamDbf table;
  ASSERT_FALSE(table.Open(Write(writer).c_str(), false));
  EXPECT_EQ(table.Fields.Count, 0u);
}

TEST_F(TStreamDbfTest, ReadRecordReadsSuccessiveRecordsTrimmed) {
  DbfWriter writer = DirectoryWriter();
  for (int i = 0; i < 20; ++i) writer.Add(Subscriber(i), i == 11);
  TStreamDbf table;
  ASSERT_FALSE(table.Open(Write(writer).c_str(), false));
  // A single Go is enough for the three reads: each ReadRecord leaves the stream at the start of
  // the next record and moves CurrentRecord on.
  table.Go(10);
  EXPECT_EQ(table.CurrentRecord, 10u);
  std::vector<TString> row(5);
  for (int i = 10; i < 13; ++i) {
    SCOPED_TRACE(i);
    table.ReadRecord(row);
    EXPECT_EQ(Texts(row), Subscriber(i)) << "record 11 is marked deleted and reads all the same";
  }
  EXPECT_EQ(table.CurrentRecord, 13u);
  EXPECT_EQ(table.SeekBy(0), table.HeaderLength + 13u * table.RecordLength);
}

TEST_F(TStreamDbfTest, CharacterFieldsLoseTheSpacesAroundThem) {
  const struct {
    std::vector<std::string> stored;
    // Only spaces are taken off, and only at the ends: "a  b" keeps its inner spaces and "\t1" its
    // tab.
    std::vector<std::string> read;
  } cases[] = {
      {{"5551234", "Ivanov I.I.", "", "    ", "12 "}, {"5551234", "Ivanov I.I.", "", "", "12"}},
      {{"1", "  van der Berg  ", "a  b", "12345", "\t1"}, {"1", "van der Berg", "a  b", "12345", "\t1"}},
  };
  for (const auto& c : cases) {
    DbfWriter writer = DirectoryWriter();
    writer.Add(c.stored);
    TStreamDbf table;
    ASSERT_FALSE(table.Open(Write(writer).c_str(), false));
    // The slots start with "old" so that an empty field must really overwrite its slot; with empty
    // slots a skipped field would go unnoticed.
    std::vector<TString> row = {"old", "old", "old", "old", "old"};
    table.ReadRecord(row);
    EXPECT_EQ(Texts(row), c.read);
  }
}

TEST_F(TStreamDbfTest, OtherFieldsReadTheirRawBytes) {
  DbfWriter writer({{"NUM", 'N', 6}, {"NAME", 'C', 6}, {"DATE", 'D', 8}, {"RAW", 'B', 4}});
  writer.RightAlign(0);
  // The last value holds a NUL and is built with its length of 4. The row is compared through
  // Texts, which stops at the NUL, so "ab" is expected.
  writer.Add({"42", " Bob ", "20240131", std::string("ab\0d", 4)});
  TStreamDbf table;
  ASSERT_FALSE(table.Open(Write(writer).c_str(), false));
  std::vector<TString> row(4);
  table.ReadRecord(row);
  EXPECT_EQ(Texts(row), (std::vector<std::string>{"    42", "Bob", "20240131", "ab"}));
  EXPECT_EQ(table.SeekBy(0), table.HeaderLength + 1u * table.RecordLength);
}

// The row is a span: a table with more fields than slots fills the slots it
// has and steps over the rest, and never writes beyond the span.
TEST_F(TStreamDbfTest, ReadRecordNeverWritesPastTheRow) {
  // The types are mixed so that stepping over a missing slot is tried on trimmed and on raw
  // fields. A record has 1 + 3 + 4 + 5 + 10 + 2 = 25 bytes.
  DbfWriter writer({{"A", 'C', 3}, {"B", 'N', 4}, {"C", 'C', 5}, {"D", 'M', 10}, {"E", 'C', 2}});
  for (int i = 0; i < 3; ++i) {
    writer.Add({"a" + std::to_string(i), "b" + std::to_string(i), "c" + std::to_string(i),
                "d" + std::to_string(i), "e" + std::to_string(i)});
  }
  const std::string path = Write(writer);
  for (std::size_t slots : {0u, 1u, 2u, 4u, 5u}) {
    SCOPED_TRACE(slots);
    TStreamDbf table;
    ASSERT_FALSE(table.Open(path.c_str(), false));
    for (std::uint32_t record = 0; record < 3; ++record) {
      // An exact-size heap block, so that a write past it is caught.
      std::vector<TString> row(slots);
      table.ReadRecord(row);
      const std::string n = std::to_string(record);
      // The fields of types N and M keep their padding to widths 4 and 10, while the C fields are
      // trimmed.
      const std::vector<std::string> all = {"a" + n, "b" + n + "  ", "c" + n, "d" + n + "        ",
                                            "e" + n};
      EXPECT_EQ(Texts(row), std::vector<std::string>(all.begin(), all.begin() + slots));
      // The position must be the start of the next record however few slots there were; otherwise
      // the second record would be read from the middle of the first.
      EXPECT_EQ(table.SeekBy(0), table.HeaderLength + (record + 1u) * table.RecordLength);
    }
  }
}

TEST_F(TStreamDbfTest, RecordsCutByTheEndOfTheFileReadAsSpaces) {
  DbfWriter writer({{"A", 'C', 4}, {"B", 'C', 6}, {"N", 'N', 3}});
  writer.Add({"abcd", "efghij", "123"});
  writer.SetEndByte(false);
  std::vector<std::uint8_t> bytes = writer.Bytes();
  // A record here has 1 + 4 + 6 + 3 = 14 bytes. Without the last 7, the flag, the whole of A and
  // two bytes of B are left.
  bytes.resize(bytes.size() - 7);  // cut after two bytes of field B
  TStreamDbf table;
  ASSERT_FALSE(table.Open(WriteBytes(bytes).c_str(), false));
  std::vector<TString> row(3);
  table.ReadRecord(row);
  // The missing bytes read as spaces in both kinds of field, but N is not trimmed and shows its
  // three spaces, while the rest of B disappears.
  EXPECT_EQ(Texts(row), (std::vector<std::string>{"abcd", "ef", "   "}));
  table.ReadRecord(row);  // wholly beyond the end
  EXPECT_EQ(Texts(row), (std::vector<std::string>{"", "", "   "}));
  // The header counts one record, and still the second read moves CurrentRecord on to 2.
  EXPECT_EQ(table.CurrentRecord, 2u);
}

TEST_F(TStreamDbfTest, GoComputesThePositionInSixtyFourBits) {
  // A sparse table of records of 65,535 bytes; record 70,000 lies beyond
  // 4 GiB, where 32-bit positions would wrap.
  DbfWriter writer({{"KEY", 'C', 255}, {"REST", 'C', 255}});
  writer.SetRecordLength(65535);
  const std::uint32_t far = 70000;
  const std::vector<std::uint8_t> header = writer.HeaderBytes(far + 1);
  std::vector<std::uint8_t> image;
  writer.AppendRecordBytes(image, {"far away", "the end"}, false);
  const std::string path = dir_.Path("big.dbf");
  {
    TStreamFile file;
    ASSERT_EQ(file.OpenCreate(path.c_str()), 0u);
    ASSERT_EQ(file.Write(header.data(), static_cast<std::uint32_t>(header.size())), 0);
    const std::uint64_t at = header.size() + std::uint64_t{far} * 65535;
    ASSERT_GT(at, std::uint64_t{1} << 32);
    ASSERT_EQ(file.SeekTo(static_cast<std::int64_t>(at)), at);
    ASSERT_EQ(file.Write(image.data(), static_cast<std::uint32_t>(image.size())), 0);
    file.SetSize(at + 65535);  // the last record whole
  }
  {
    TStreamDbf table;
    ASSERT_FALSE(table.Open(path.c_str(), false));
    table.Go(far);
    EXPECT_EQ(table.SeekBy(0), table.HeaderLength + std::uint64_t{far} * 65535);
    std::vector<TString> row(2);
    table.ReadRecord(row);
    EXPECT_EQ(Texts(row), (std::vector<std::string>{"far away", "the end"}));

    std::uint32_t record = far - 20;
    const std::vector<TString> query = {"far", ""};
    EXPECT_TRUE(table.Findvstrings(record, query));
    EXPECT_EQ(record, far);
  }
  TStreamFile file;
  ASSERT_EQ(file.OpenUpdate(path.c_str()), 0u);
  file.SetSize(0);
}

TEST_F(TStreamDbfTest, UpdateModeWritesTheHeaderBackOnClose) {
  DbfWriter writer = DirectoryWriter();
  for (int i = 0; i < 7; ++i) writer.Add(Subscriber(i));
  std::vector<std::uint8_t> bytes = writer.Bytes();
  // An old header: another version, an old date, junk in the reserved bytes.
  bytes[0] = 0x83;
  bytes[1] = 80;
  bytes[2] = 2;
  bytes[3] = 29;
  for (int i = 12; i < 32; ++i) bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
  const std::string path = WriteBytes(bytes);

  // Today's date is taken before and after, and either is accepted, because midnight may pass
  // while the table is being closed.
  const std::vector<std::uint8_t> before = TodayBytes();
  {
    TStreamDbf table;
    ASSERT_FALSE(table.Open(path.c_str(), true));
    EXPECT_TRUE(table.Writable);
    table.Close();
    EXPECT_FALSE(table.IsOpen());
    EXPECT_EQ(table.Fields.Count, 5u) << "the field list outlives Close";
    EXPECT_EQ(table.RecordCount, 7u);
  }
  const std::vector<std::uint8_t> after = TodayBytes();

  const std::vector<std::uint8_t> written = TestFolder::ReadBytes(path);
  // The length becomes room for one record more than the seven counted, 193 + 8 * 79 = 825 bytes.
  // What lies beyond the old end is zeros, as the last loop checks.
  ASSERT_EQ(written.size(), 193u + (7u + 1u) * 79u);
  EXPECT_EQ(written[0], 3);
  const std::vector<std::uint8_t> date(written.begin() + 1, written.begin() + 4);
  EXPECT_TRUE(date == before || date == after);
  // Bytes 4 to 11 hold the record count, the header length and the record length. They must come
  // back as they were, while the reserved bytes behind them are cleared of their junk.
  EXPECT_EQ(std::vector<std::uint8_t>(written.begin() + 4, written.begin() + 12),
            std::vector<std::uint8_t>(bytes.begin() + 4, bytes.begin() + 12));
  for (int i = 12; i < 32; ++i) EXPECT_EQ(written[i], 0) << i;
  // Descriptors and records are untouched.
  EXPECT_TRUE(std::equal(bytes.begin() + 32, bytes.end(), written.begin() + 32));
  for (std::size_t i = bytes.size(); i < written.size(); ++i) EXPECT_EQ(written[i], 0) << i;
}

// The date that Close writes back is the file system's local date: the year
// as its offset from 1900 in one byte, the month and the day.
TEST_F(TStreamDbfTest, TheDateWrittenBackIsTheFileSystemsLocalDate) {
  class FixedDate : public TFileSystemWrapper {
   public:
    FixedDate(int year, int month, int day) : year_(year), month_(month), day_(day) {}
    void LocalDate(int& year, int& month, int& day) override {
      year = year_;
      month = month_;
      day = day_;
    }

   private:
    int year_, month_, day_;
  };
  const struct {
    int year, month, day;
    std::uint8_t bytes[3];
  } cases[] = {
      {2002, 3, 15, {102, 3, 15}},
      {1999, 12, 31, {99, 12, 31}},
      {2155, 1, 1, {255, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    const std::string path = Write(DirectoryWriter());
    FixedDate date(c.year, c.month, c.day);
    // The override has to last until Close, as that is when the date is asked for and written.
    TFileSystemOverride use(date);
    TStreamDbf table;
    ASSERT_FALSE(table.Open(path.c_str(), true));
    table.Close();
    const std::vector<std::uint8_t> written = TestFolder::ReadBytes(path);
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin() + 1, written.begin() + 4),
              std::vector<std::uint8_t>(c.bytes, c.bytes + 3));
  }
}

// Closing an updated table sets its length from the header's count; a file
// that holds fewer records is therefore read but never opened for update.
TEST_F(TStreamDbfTest, ACutTableIsNotOpenedForUpdate) {
  // 4 is one more than the three records present. With 4294967295, adding one in 32 bits gives 0,
  // so a length worked out in 32 bits would seem to fit the file.
  for (const std::uint32_t count : {4u, 4294967295u}) {
    SCOPED_TRACE(count);
    DbfWriter writer = DirectoryWriter();
    for (int i = 0; i < 3; ++i) writer.Add(Subscriber(i));
    writer.SetRecordCount(count);
    const std::vector<std::uint8_t> bytes = writer.Bytes();
    const std::string path = WriteBytes(bytes);
    TStreamDbf update;
    EXPECT_TRUE(update.Open(path.c_str(), true));
    EXPECT_FALSE(update.IsOpen());
    EXPECT_EQ(TestFolder::ReadBytes(path), bytes);
    // The same file opens for reading, so the refusal comes from the update mode and not from the
    // header.
    TStreamDbf read;
    EXPECT_FALSE(read.Open(path.c_str(), false));
  }
}

// A pipe, a device or a folder in the table's place is no table, and says so:
// not a regular file rather than a damaged one; a pipe fails without waiting
// for a writer, for reading and for update alike. (Windows names a pipe and
// a device by names of their own, \\.\pipe\... and NUL.)
TEST_F(TStreamDbfTest, ASpecialFileInsteadOfATableIsNotARegularFile) {
#ifdef _WIN32
  NamedPipe named;
  ASSERT_TRUE(named.Ok());
  const std::string& pipe = named.Path();
  const std::string device = "NUL";
#else
  const std::string pipe = dir_.Path("pipe.dbf");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string device = "/dev/null";
#endif
  const std::string folder = dir_.Path("folder.dbf");
  ASSERT_TRUE(std::filesystem::create_directory(TestFolder::Utf8Path(folder)));
  struct Case {
    const char* name;
    std::string path;
    const char* text;
  };
  std::vector<Case> cases = {
      {"a pipe", pipe, "is not a regular file: it is a pipe (FIFO)"},
      {"a folder", folder, "is not a regular file: it is a folder"},
  };
#ifdef _WIN32
  cases.push_back({"a device", device, "is not a regular file: it is a device"});
#else
  struct stat null {};
  if (stat(device.c_str(), &null) == 0 && S_ISCHR(null.st_mode)) {
    cases.push_back({"a device", device, "is not a regular file: it is a device"});
  }
#endif
  for (const Case& c : cases) {
    for (const bool writable : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (writable ? ", for update" : ""));
      TStreamDbf table;
      EXPECT_TRUE(table.Open(c.path.c_str(), writable));
      EXPECT_FALSE(table.IsOpen());
      EXPECT_EQ(table.Refusal.Cause, TDbfRefusal::kNotRegularFile);
      EXPECT_STREQ(table.Refusal.Text().Data(), c.text);
    }
  }
}

TEST_F(TStreamDbfTest, UpdateModeWritesBackOnDestructionAndOnReopen) {
  DbfWriter writer = DirectoryWriter();
  writer.Add(Subscriber(1));
  std::vector<std::uint8_t> bytes = writer.Bytes();
  // A version byte other than 3 makes the write-back visible: it turns into 3 once the table has
  // been closed.
  bytes[0] = 0x30;
  const std::string first = WriteBytes(bytes, "first.dbf");
  const std::string second = WriteBytes(bytes, "second.dbf");
  {
    TStreamDbf table;
    ASSERT_FALSE(table.Open(first.c_str(), true));
    // Opening the second table closes the first and writes it back. The second is opened for
    // reading only, so its own 0x30 must survive, as the last comparison checks.
    ASSERT_FALSE(table.Open(second.c_str(), false));
    EXPECT_EQ(TestFolder::ReadBytes(first)[0], 3) << "the reopen closed it with write-back";
    EXPECT_EQ(table.Fields.Count, 5u) << "the second table's fields replace the first's";
    ASSERT_FALSE(table.Open(first.c_str(), true));
  }
  // The file was written back twice, by the reopen and by the destructor, and still has 193 + 2 *
  // 79 = 351 bytes: the extra record's room is worked out from the count and does not grow each
  // time.
  EXPECT_EQ(TestFolder::ReadBytes(first).size(), 193u + 2u * 79u);
  EXPECT_EQ(TestFolder::ReadBytes(second), bytes);
}

TEST_F(TStreamDbfTest, ReadOnlyTableWritesNothing) {
  DbfWriter writer = DirectoryWriter();
  for (int i = 0; i < 3; ++i) writer.Add(Subscriber(i));
  const std::string path = Write(writer);
  // The bytes are read before the table is opened and again after its scope has ended, so they
  // cover both Open and the destructor.
  const std::vector<std::uint8_t> bytes = TestFolder::ReadBytes(path);
  {
    TStreamDbf table;
    ASSERT_FALSE(table.Open(path.c_str(), false));
    std::vector<TString> row(5);
    table.ReadRecord(row);
  }
  EXPECT_EQ(TestFolder::ReadBytes(path), bytes);
  TStreamDbf again;
  EXPECT_FALSE(again.Open(path.c_str(), false)) << "the destructor released the file";
}

TEST_F(TStreamDbfTest, AnOpenTableHoldsItsFile) {
  DbfWriter writer = DirectoryWriter();
  writer.Add(Subscriber(0));
  const std::string path = Write(writer);
  const std::vector<std::uint8_t> bytes = TestFolder::ReadBytes(path);
  TStreamDbf table;
  ASSERT_FALSE(table.Open(path.c_str(), false));
  TStreamDbf other;
  EXPECT_TRUE(other.Open(path.c_str(), false));
  TStreamFile save;
  // OpenCreate would empty an existing file, so it must fail before it touches the contents. The
  // bytes are compared after Close, when the file can be read on every platform.
  EXPECT_NE(save.OpenCreate(path.c_str()), 0u);
  table.Close();
  EXPECT_EQ(TestFolder::ReadBytes(path), bytes);
}

TEST_F(TStreamDbfTest, FailedOpenKeepsWhatItHadRead) {
  // The second field claims displacement 2 instead of 5, so the fault shows up after the header
  // and the first field have been taken. The header's numbers and that one field stay readable,
  // though the table is closed.
  DbfWriter writer({{"A", 'C', 4}, {"B", 'C', 4, 2}});
  writer.Add({"aaaa", "bbbb"});
  TStreamDbf table;
  EXPECT_TRUE(table.Open(Write(writer).c_str(), false));
  EXPECT_EQ(table.RecordCount, 1u);
  EXPECT_EQ(table.HeaderLength, 32 + 64 + 1);
  EXPECT_EQ(table.RecordLength, 9);
  EXPECT_EQ(table.Fields.Count, 1u);
}

}  // namespace

TEST_F(TStreamDbfTest, RecordsHeldCountsTheWholeRecordsThatTheFileHolds) {
  struct Case {
    const char* name;
    std::uint32_t counted;
    int written;
    // Bytes are cut from the end of six records. A cut of 79 + 20 removes the last record and part
    // of the fifth, which leaves four whole ones; a cut of one byte already costs the last record.
    std::size_t cut;  // bytes cut off the end
    std::uint32_t held;
  };
  const std::size_t record = 1 + 8 + 30 + 30 + 5 + 5;
  const Case cases[] = {
      {"whole", 6, 6, 0, 6},
      {"whole with its end byte", 6, 6, 0, 6},
      {"a record cut in the middle", 6, 6, record + 20, 4},
      {"the last record short by one byte", 6, 6, 1, 5},
      {"nothing after the header", 6, 6, 6 * record, 0},
      {"no records counted", 0, 2, 0, 0},
      {"more records than counted", 3, 6, 0, 3},
      {"a count of 4,294,967,295", 0xFFFFFFFFu, 6, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DbfWriter writer = DirectoryWriter();
    for (int i = 0; i < c.written; ++i) writer.Add(Subscriber(i));
    writer.SetRecordCount(c.counted);
    // Just the one case gets an end byte, and it must not be taken for part of another record. Its
    // name selects it, so the name has to stay the same in both places.
    writer.SetEndByte(std::string(c.name) == "whole with its end byte");
    std::vector<std::uint8_t> bytes = writer.Bytes();
    bytes.resize(bytes.size() - c.cut);
    TStreamDbf table;
    ASSERT_FALSE(table.Open(TString(WriteBytes(bytes).c_str()), false));
    EXPECT_EQ(table.RecordsHeld(), c.held);
    table.Close();
    EXPECT_EQ(table.RecordsHeld(), 0u) << "a closed table holds none";
  }
}

#ifndef _WIN32
// A table opened for update that another program cut while it was open (the
// lock is advisory) is no longer the table that was opened: Close writes
// nothing back, and above all does not stretch the file to the records that
// its header counts with bytes that would read as records.
TEST_F(TStreamDbfTest, CloseNeverStretchesATableCutAfterOpen) {
  const std::size_t record = 1 + 8 + 30 + 30 + 5 + 5;
  struct Case {
    const char* name;
    std::size_t keep;  // bytes left of the file
  };
  DbfWriter writer = DirectoryWriter();
  for (int i = 0; i < 8; ++i) writer.Add(Subscriber(i));
  // The length of the header is taken from the writer, so that the second case cuts exactly at the
  // first record's start.
  const std::size_t header = writer.HeaderBytes(8).size();
  const Case cases[] = {
      {"in the records", header + 3 * record + 11},
      {"to the header", header},
      {"inside the header", 20},
      {"to nothing", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(writer);
    TStreamDbf table;
    ASSERT_FALSE(table.Open(path.c_str(), true));
    // The file is cut by its path, behind the back of the open table, so nothing tells the table
    // about it; Close has to look at the length again.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(c.keep)), 0);
    const std::vector<std::uint8_t> cut = TestFolder::ReadBytes(path);
    table.Close();
    EXPECT_FALSE(table.IsOpen());
    // The comparison covers length and contents: neither the new header nor zeros up to the
    // counted records may show up.
    EXPECT_EQ(TestFolder::ReadBytes(path), cut);
  }
}
#endif  // on Windows no other program can reach a table while it is held
