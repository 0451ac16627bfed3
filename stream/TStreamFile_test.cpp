#include "stream/TStreamFile.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "stream/FileSystem.h"
#include "testing/ChildProcess.h"
#include "testing/FaultyFileSystem.h"
#include "testing/TestFolder.h"

namespace {

std::vector<std::uint8_t> Pattern(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

class TStreamFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.Ok()); }
  // A file of count pattern bytes; its path.
  std::string MakeFile(const std::string& name, std::size_t count) {
    std::string path = dir_.Path(name);
    EXPECT_TRUE(TestFolder::WriteBytes(path, Pattern(count)));
    return path;
  }
  TestFolder dir_;
};

TEST_F(TStreamFileTest, NewStreamIsClosed) {
  TStreamFile stream;
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_EQ(stream.Handle, TStreamFile::kInvalidHandle);
}

TEST_F(TStreamFileTest, OpenReadOfMissingFileFailsAndStaysClosed) {
  TStreamFile stream;
  EXPECT_NE(stream.OpenRead(dir_.Path("missing.bin").c_str()), 0u);
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_EQ(stream.Handle, TStreamFile::kInvalidHandle);
  EXPECT_NE(stream.OpenUpdate(dir_.Path("missing.bin").c_str()), 0u);
  EXPECT_FALSE(stream.IsOpen());
}

TEST_F(TStreamFileTest, OpenOfDirectoryIsRefused) {
  TStreamFile stream;
  EXPECT_NE(stream.OpenRead(dir_.Path("").c_str()), 0u);
  EXPECT_FALSE(stream.IsOpen());
}

TEST_F(TStreamFileTest, OpenRefusesWhatItCannotDo) {
  const std::string path = MakeFile("x.bin", 10);
  TStreamFile stream;
  EXPECT_NE(stream.Open(path.c_str(), TStreamFile::kGenericRead, 1), 0u) << "unknown disposition";
  EXPECT_NE(stream.Open(path.c_str(), TStreamFile::kGenericRead, TStreamFile::kCreateAlways), 0u)
      << "emptying without write access";
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_EQ(TestFolder::ReadBytes(path), Pattern(10));
}

#ifndef _WIN32
TEST_F(TStreamFileTest, NameBytesArePassedAsTheyAre) {
  // A Windows-1251 name ("Тест.txt"), not valid UTF-8.
  const std::string name = "\xD2\xE5\xF1\xF2.txt";
  TStreamFile stream;
  ASSERT_EQ(stream.OpenCreate(dir_.Path(name).c_str()), 0u);
  EXPECT_EQ(stream.Write("abc", 3), 0);
  stream.Close();
  EXPECT_EQ(TestFolder::ReadBytes(dir_.Path(name)).size(), 3u);
}
#endif

// Names are UTF-8: letters of any script reach the file of that name, also
// those that the system's code page lacks (Greek beside Cyrillic here).
TEST_F(TStreamFileTest, NamesAreUtf8) {
  const std::string name = "Тест αβγ.txt";
  TStreamFile stream;
  ASSERT_EQ(stream.OpenCreate(dir_.Path(name).c_str()), 0u);
  EXPECT_EQ(stream.Write("abc", 3), 0);
  stream.Close();
  EXPECT_EQ(TestFolder::ReadBytes(dir_.Path(name)).size(), 3u);
  EXPECT_TRUE(TestFolder::Exists(dir_.Path(name)));
  EXPECT_FALSE(TestFolder::Exists(dir_.Path("Тест ???.txt")));
}

TEST_F(TStreamFileTest, OpenOnAnOpenStreamReleasesTheFirstFileEvenWhenTheSecondFails) {
  const std::string path = MakeFile("a.bin", 10);
  TStreamFile stream;
  ASSERT_EQ(stream.OpenRead(path.c_str()), 0u);
  EXPECT_NE(stream.OpenRead(dir_.Path("missing.bin").c_str()), 0u);
  EXPECT_FALSE(stream.IsOpen());
  TStreamFile other;
  EXPECT_EQ(other.OpenRead(path.c_str()), 0u) << "the first file is still held";
}

TEST_F(TStreamFileTest, OpenCreateMakesANewFileOrEmptiesAnExistingOne) {
  TStreamFile stream;
  ASSERT_EQ(stream.OpenCreate(dir_.Path("new.bin").c_str()), 0u);
  EXPECT_EQ(stream.GetSize(), 0u);
  stream.Close();

  const std::string path = MakeFile("old.bin", 500);
  ASSERT_EQ(stream.OpenCreate(path.c_str()), 0u);
  EXPECT_EQ(stream.GetSize(), 0u);
  stream.Close();
  EXPECT_TRUE(TestFolder::ReadBytes(path).empty());
}

// OpenNew makes only a file that did not exist: an existing one keeps its
// bytes, and the new one is written and read as any other.
TEST_F(TStreamFileTest, OpenNewMakesOnlyANewFile) {
  TStreamFile stream;
  const std::string path = MakeFile("old.bin", 500);
  EXPECT_NE(stream.OpenNew(path.c_str()), 0u);
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_EQ(TestFolder::ReadBytes(path).size(), 500u);

  ASSERT_EQ(stream.OpenNew(dir_.Path("new.bin").c_str()), 0u);
  EXPECT_EQ(stream.Write("abc", 3), 0);
  EXPECT_EQ(stream.SeekTo(0), 0u);
  char back[3] = {};
  EXPECT_EQ(stream.Read(back, 3), 0);
  EXPECT_EQ(std::string(back, 3), "abc");
}

TEST_F(TStreamFileTest, WriteThenReadBack) {
  const std::vector<std::uint8_t> bytes = Pattern(3000);
  TStreamFile stream;
  ASSERT_EQ(stream.OpenCreate(dir_.Path("rw.bin").c_str()), 0u);
  EXPECT_EQ(stream.Write(bytes.data(), 3000), 0);
  EXPECT_EQ(stream.GetSize(), 3000u);
  EXPECT_EQ(stream.SeekTo(0), 0u);
  std::vector<std::uint8_t> back(3000);
  EXPECT_EQ(stream.Read(back.data(), 3000), 0);
  EXPECT_EQ(back, bytes);
}

TEST_F(TStreamFileTest, ReadPastTheEndFillsWhatArrivedAndLeavesTheRest) {
  const std::string path = MakeFile("short.bin", 140);
  TStreamFile stream;
  ASSERT_EQ(stream.OpenRead(path.c_str()), 0u);
  ASSERT_EQ(stream.SeekTo(100), 100u);
  std::vector<std::uint8_t> buffer(100, 0xEE);
  EXPECT_EQ(stream.Read(buffer.data(), 100), 1);
  const std::vector<std::uint8_t> expected = Pattern(140);
  for (std::size_t i = 0; i < 40; ++i) EXPECT_EQ(buffer[i], expected[100 + i]) << i;
  for (std::size_t i = 40; i < 100; ++i) EXPECT_EQ(buffer[i], 0xEE) << i;
  EXPECT_EQ(stream.SeekBy(0), 140u);
}

TEST_F(TStreamFileTest, ReadUpToCountsWhatArrived) {
  const std::string path = MakeFile("upto.bin", 50);
  TStreamFile stream;
  ASSERT_EQ(stream.OpenRead(path.c_str()), 0u);
  char buffer[80];
  EXPECT_EQ(stream.ReadUpTo(buffer, 30), 30u);
  EXPECT_EQ(stream.ReadUpTo(buffer, 30), 20u);
  EXPECT_EQ(stream.ReadUpTo(buffer, 30), 0u);
}

TEST_F(TStreamFileTest, TransfersOfZeroBytesAreComplete) {
  const std::string path = MakeFile("zero.bin", 5);
  TStreamFile stream;
  char byte = 0;
  EXPECT_EQ(stream.Read(&byte, 0), 0) << "closed";
  EXPECT_EQ(stream.Write(&byte, 0), 0) << "closed";
  ASSERT_EQ(stream.OpenUpdate(path.c_str()), 0u);
  EXPECT_EQ(stream.Read(&byte, 0), 0);
  EXPECT_EQ(stream.Write(&byte, 0), 0);
  EXPECT_EQ(stream.SeekBy(0), 0u);
}

TEST_F(TStreamFileTest, WriteToAReadOnlyStreamIsIncomplete) {
  const std::string path = MakeFile("ro.bin", 5);
  TStreamFile stream;
  ASSERT_EQ(stream.OpenRead(path.c_str()), 0u);
  EXPECT_EQ(stream.Write("xy", 2), 1);
  stream.Close();
  EXPECT_EQ(TestFolder::ReadBytes(path), Pattern(5));
}

TEST_F(TStreamFileTest, ClosedStreamRefusesEverything) {
  TStreamFile stream;
  char buffer[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(stream.Read(buffer, 4), 1);
  EXPECT_EQ(std::memcmp(buffer, "abcd", 4), 0);
  EXPECT_EQ(stream.Write(buffer, 4), 1);
  EXPECT_EQ(stream.GetSize(), 0u);
  EXPECT_EQ(stream.Flush(), 0);
  EXPECT_EQ(stream.Available(), 0u);
  EXPECT_EQ(stream.SeekTo(0), TStreamFile::kInvalidPosition);
  EXPECT_EQ(stream.SeekBy(0), TStreamFile::kInvalidPosition);
  EXPECT_EQ(stream.SetSize(10), false);
  stream.Close();  // closing a closed stream does nothing
  EXPECT_FALSE(stream.IsOpen());
}

TEST_F(TStreamFileTest, SeekMovesFromTheStartOrTheCurrentPosition) {
  const std::string path = MakeFile("seek.bin", 1000);
  TStreamFile stream;
  ASSERT_EQ(stream.OpenRead(path.c_str()), 0u);
  EXPECT_EQ(stream.SeekTo(300), 300u);
  EXPECT_EQ(stream.SeekBy(0), 300u);
  EXPECT_EQ(stream.SeekBy(0), 300u) << "SeekBy(0) does not move";
  EXPECT_EQ(stream.SeekBy(-100), 200u);
  EXPECT_EQ(stream.SeekBy(50), 250u);
  EXPECT_EQ(stream.Seek(10, TStreamFile::kFromBegin), 10u);
  EXPECT_EQ(stream.Seek(5, TStreamFile::kFromCurrent), 15u);
  EXPECT_EQ(stream.SeekTo(5000), 5000u) << "beyond the end is a position too";
}

TEST_F(TStreamFileTest, RefusedSeekGivesTheInvalidPositionAndDoesNotMove) {
  const std::string path = MakeFile("refuse.bin", 100);
  TStreamFile stream;
  ASSERT_EQ(stream.OpenRead(path.c_str()), 0u);
  ASSERT_EQ(stream.SeekTo(40), 40u);
  EXPECT_EQ(stream.SeekBy(-41), TStreamFile::kInvalidPosition);
  EXPECT_EQ(stream.SeekTo(-1), TStreamFile::kInvalidPosition);
  EXPECT_EQ(stream.SeekBy(0), 40u);
  EXPECT_EQ(TStreamFile::kInvalidPosition, 4294967295u);
}

TEST_F(TStreamFileTest, PositionsUseAllSixtyFourBits) {
  // A sparse file larger than 4 GiB: a byte written at 2 GiB + 1 and another
  // at 5 GiB + 3 must come back from exactly there.
  const std::int64_t distant = (std::int64_t{5} << 30) + 3;
  const std::int64_t middle = (std::int64_t{2} << 30) + 1;
  TStreamFile stream;
  ASSERT_EQ(stream.OpenCreate(dir_.Path("sparse.bin").c_str()), 0u);
  ASSERT_EQ(stream.SeekTo(middle), static_cast<std::uint64_t>(middle));
  ASSERT_EQ(stream.Write("M", 1), 0);
  ASSERT_EQ(stream.SeekTo(distant), static_cast<std::uint64_t>(distant));
  ASSERT_EQ(stream.Write("F", 1), 0);
  EXPECT_EQ(stream.GetSize(), static_cast<std::uint64_t>(distant + 1));
  EXPECT_EQ(stream.SeekTo(3), 3u);
  EXPECT_EQ(stream.SeekBy(middle - 3), static_cast<std::uint64_t>(middle));
  char byte = 0;
  EXPECT_EQ(stream.Read(&byte, 1), 0);
  EXPECT_EQ(byte, 'M');
  EXPECT_EQ(stream.SeekTo(distant), static_cast<std::uint64_t>(distant));
  EXPECT_EQ(stream.Read(&byte, 1), 0);
  EXPECT_EQ(byte, 'F');
  // The low 32 bits of distant name position 1 GiB + 3, which holds a zero.
  EXPECT_EQ(stream.SeekTo(distant & 0xFFFFFFFF), static_cast<std::uint64_t>(distant & 0xFFFFFFFF));
  EXPECT_EQ(stream.Read(&byte, 1), 0);
  EXPECT_EQ(byte, 0);
  stream.SetSize(0);  // give the blocks back at once
}

TEST_F(TStreamFileTest, SetSizeCutsOrExtendsAndKeepsThePosition) {
  const std::string path = MakeFile("size.bin", 1000);
  TStreamFile stream;
  ASSERT_EQ(stream.OpenUpdate(path.c_str()), 0u);
  ASSERT_EQ(stream.SeekTo(800), 800u);
  EXPECT_FALSE(stream.SetSize(500));
  EXPECT_EQ(stream.GetSize(), 500u);
  EXPECT_EQ(stream.SeekBy(0), 800u) << "the position stays beyond the new end";

  EXPECT_FALSE(stream.SetSize(2000));
  EXPECT_EQ(stream.GetSize(), 2000u);
  EXPECT_EQ(stream.SeekBy(0), 800u);
  stream.Close();
  const std::vector<std::uint8_t> bytes = TestFolder::ReadBytes(path);
  ASSERT_EQ(bytes.size(), 2000u);
  const std::vector<std::uint8_t> expected = Pattern(1000);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 500, expected.begin()));
  for (std::size_t i = 500; i < 2000; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

TEST_F(TStreamFileTest, AvailableIsTheRestOfTheFileUpTo65535) {
  const std::string path = MakeFile("avail.bin", 100000);
  TStreamFile stream;
  ASSERT_EQ(stream.OpenRead(path.c_str()), 0u);
  struct Case {
    std::int64_t position;
    std::uint32_t available;
  };
  const Case cases[] = {
      {0, 65535},
      {100000 - 70000, 65535},
      {100000 - 65536, 65535},
      {100000 - 65535, 65535},
      {100000 - 10, 10},
      {100000, 0},
      {150000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    ASSERT_EQ(stream.SeekTo(c.position), static_cast<std::uint64_t>(c.position));
    EXPECT_EQ(stream.Available(), c.available);
    EXPECT_EQ(stream.SeekBy(0), static_cast<std::uint64_t>(c.position)) << "does not move";
  }
}

TEST_F(TStreamFileTest, FlushSucceedsOnAnOpenStream) {
  TStreamFile stream;
  ASSERT_EQ(stream.OpenCreate(dir_.Path("flush.bin").c_str()), 0u);
  ASSERT_EQ(stream.Write("data", 4), 0);
  EXPECT_NE(stream.Flush(), 0);
  stream.Close();
  EXPECT_EQ(stream.Flush(), 0);
}

TEST_F(TStreamFileTest, DestructorReleasesTheFile) {
  const std::string path = MakeFile("d.bin", 10);
  {
    TStreamFile stream;
    ASSERT_EQ(stream.OpenRead(path.c_str()), 0u);
  }
  TStreamFile again;
  EXPECT_EQ(again.OpenRead(path.c_str()), 0u);
}

// Holders within one process: shared readers hold the file side by side;
// every other way (an exclusive read, an update, a create) refuses every
// other open, and is refused, until it is closed; a held file is never
// emptied.
TEST_F(TStreamFileTest, AHeldFileRefusesEveryOpenButASharedReaderBesideASharedReader) {
  enum Way { kShared, kRead, kUpdate, kCreate };
  const auto open = [](TStreamFile& stream, Way way, const std::string& path) {
    switch (way) {
      case kShared: return stream.OpenShared(path.c_str());
      case kRead: return stream.OpenRead(path.c_str());
      case kUpdate: return stream.OpenUpdate(path.c_str());
      case kCreate: return stream.OpenCreate(path.c_str());
    }
    return 1u;
  };
  const char* names[] = {"shared", "read", "update", "create"};
  for (Way holder : {kShared, kRead, kUpdate, kCreate}) {
    for (Way second : {kShared, kRead, kUpdate, kCreate}) {
      SCOPED_TRACE(std::string(names[holder]) + " then " + names[second]);
      const std::string path = MakeFile("held.bin", 64);
      TStreamFile first;
      ASSERT_EQ(open(first, holder, path), 0u);
      if (holder == kCreate) {
        ASSERT_EQ(first.Write(Pattern(64).data(), 64), 0);
      }
      TStreamFile other;
      const bool together = holder == kShared && second == kShared;
      EXPECT_EQ(open(other, second, path) == 0, together);
      if (together) {
        std::vector<std::uint8_t> bytes(64);
        EXPECT_EQ(other.Read(bytes.data(), 64), 0);
        EXPECT_EQ(bytes, Pattern(64)) << "both readers read the file";
        TStreamFile third;
        EXPECT_NE(third.OpenUpdate(path.c_str()), 0u) << "no writer while they read";
        EXPECT_TRUE(third.IsHeldElsewhere());
      } else {
        EXPECT_TRUE(other.IsHeldElsewhere());
        EXPECT_FALSE(other.IsOpen());
      }
      first.Close();
      other.Close();
      EXPECT_EQ(TestFolder::ReadBytes(path), Pattern(64)) << "the held file is whole";
      EXPECT_EQ(open(other, second, path), 0u) << "free again once closed";
    }
  }
}

TEST_F(TStreamFileTest, OpenCreateOverAHeldFileFailsAndLeavesItWhole) {
  const std::string path = MakeFile("phone.dbf", 4096);
  TStreamFile holder;
  ASSERT_EQ(holder.OpenRead(path.c_str()), 0u);
  TStreamFile save;
  EXPECT_NE(save.OpenCreate(path.c_str()), 0u);
  EXPECT_FALSE(save.IsOpen());
  EXPECT_EQ(holder.GetSize(), 4096u);
  holder.Close();
  EXPECT_EQ(TestFolder::ReadBytes(path), Pattern(4096));
}

// The reason of a failed open, asked without the system's codes; it stays
// after the stream is closed and goes with the next operation.
TEST_F(TStreamFileTest, AFailedOpenSaysWhy) {
  const TFileSystem& system = SystemFileSystem();
  const std::string path = MakeFile("held.bin", 16);
  TStreamFile holder;
  ASSERT_EQ(holder.OpenRead(path.c_str()), 0u);
  EXPECT_EQ(holder.LastError(), 0u);
  EXPECT_STREQ(holder.ErrorText().Data(), "");

  TStreamFile other;
  const std::uint32_t held = other.OpenRead(path.c_str());
  EXPECT_EQ(other.LastError(), held);
  EXPECT_TRUE(other.IsHeldElsewhere());
  EXPECT_EQ(system.KindOf(held), TFileSystem::kHeldElsewhere);
  EXPECT_STREQ(other.ErrorText().Data(), "it is held by another program");
  other.Close();
  EXPECT_TRUE(other.IsHeldElsewhere()) << "Close keeps the reason";

  const std::uint32_t missing = other.OpenRead(dir_.Path("missing.bin").c_str());
  EXPECT_FALSE(other.IsHeldElsewhere());
  EXPECT_EQ(system.KindOf(missing), TFileSystem::kNotFound);
  EXPECT_STREQ(other.ErrorText().Data(), system.ErrorText(missing).Data());
  EXPECT_GT(other.ErrorText().Length(), 0u);

  holder.Close();
  EXPECT_EQ(other.OpenRead(path.c_str()), 0u);
  EXPECT_EQ(other.LastError(), 0u) << "a successful open clears it";
}

// Each kind of failure has a code of the system that is of that kind, and
// every code has the system's words for it: one line, without a full stop.
TEST_F(TStreamFileTest, TheSystemsCodesAndTheirKindsAgree) {
  const TFileSystem& system = SystemFileSystem();
  for (const TFileSystem::Failure kind :
       {TFileSystem::kNotFound, TFileSystem::kHeldElsewhere, TFileSystem::kInterrupted,
        TFileSystem::kIoFailure, TFileSystem::kNoSpace, TFileSystem::kNoAccess}) {
    SCOPED_TRACE(kind);
    const std::uint32_t code = system.ErrorOf(kind);
    EXPECT_NE(code, 0u);
    EXPECT_EQ(system.KindOf(code), kind);
    const std::string text = system.ErrorText(code).Data();
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_NE(text.back(), '.') << text;
#ifdef _WIN32
    // The system's words in UTF-8, as every text of the program that is not
    // the directory's.
    EXPECT_GT(::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), -1, nullptr, 0), 0)
        << text;
#endif
  }
#ifdef _WIN32
  // A range that another handle locked is held too; a cancelled transfer is
  // no interruption to repeat; a privilege or an owner that the process
  // lacks is refused access as a denied one is; a code without a message is
  // named by its number.
  EXPECT_EQ(system.KindOf(ERROR_LOCK_VIOLATION), TFileSystem::kHeldElsewhere);
  EXPECT_EQ(system.KindOf(ERROR_OPERATION_ABORTED), TFileSystem::kOtherFailure);
  EXPECT_EQ(system.KindOf(ERROR_ACCESS_DENIED), TFileSystem::kNoAccess);
  EXPECT_EQ(system.KindOf(ERROR_PRIVILEGE_NOT_HELD), TFileSystem::kNoAccess);
  EXPECT_STREQ(system.ErrorText(0x2FFFFFFFu).Data(), "system error 805306367");
#endif
}

// A transfer that the system splits, or interrupts before anything moved, is
// carried on to the end: Read and Write stay complete and report no error.
TEST_F(TStreamFileTest, PartialAndInterruptedTransfersAreCarriedOn) {
  const std::vector<std::uint8_t> bytes = Pattern(100);
  struct Case {
    const char* what;
    FaultyFileSystem::Operation operation;
    std::function<void(FaultyFileSystem&)> plan;
    std::uint32_t calls;  // of the operation, to move the 100 bytes
  };
  using F = FaultyFileSystem;
  const Case cases[] = {
      {"a partial read", F::kRead, [](F& f) { f.Cut(F::kRead, 1, 7); }, 2},
      {"an interrupted read", F::kRead, [](F& f) { f.Fail(F::kRead, 1, TFileSystem::kInterrupted); }, 2},
      {"a read split three times, interrupted between", F::kRead,
       [](F& f) {
         f.Cut(F::kRead, 1, 1).Fail(F::kRead, 2, TFileSystem::kInterrupted).Cut(F::kRead, 3, 50);
       },
       4},
      {"a partial write", F::kWrite, [](F& f) { f.Cut(F::kWrite, 1, 7); }, 2},
      {"an interrupted write", F::kWrite, [](F& f) { f.Fail(F::kWrite, 1, TFileSystem::kInterrupted); },
       2},
      {"writes of one byte each", F::kWrite, [](F& f) { f.Cut(F::kWrite, 1, 1, true); }, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.operation == F::kRead ? MakeFile("in.bin", 100) : dir_.Path("out.bin");
    TStreamFile stream;
    ASSERT_EQ(c.operation == F::kRead ? stream.OpenRead(path.c_str()) : stream.OpenCreate(path.c_str()),
              0u);
    FaultyFileSystem faults;
    c.plan(faults);
    std::vector<std::uint8_t> back(100, 0);
    {
      TFileSystemOverride use(faults);
      if (c.operation == F::kRead) {
        EXPECT_EQ(stream.Read(back.data(), 100), 0);
      } else {
        EXPECT_EQ(stream.Write(bytes.data(), 100), 0);
      }
    }
    EXPECT_EQ(stream.LastError(), 0u);
    EXPECT_EQ(faults.Calls(c.operation), c.calls);
    stream.Close();
    if (c.operation == F::kWrite) back = TestFolder::ReadBytes(path);
    EXPECT_EQ(back, bytes);
  }
}

// A transfer that ends early gives 1 and says why: the end of the file (no
// error) or the system's failure; a failing flush gives 0. The next
// operation that succeeds clears the error.
TEST_F(TStreamFileTest, FailedTransfersAndFlushesSayWhy) {
  using F = FaultyFileSystem;
  struct Case {
    const char* what;
    std::function<void(F&)> plan;
    bool write;                    // the transfer is a Write (else a Read)
    std::uint32_t moved;           // bytes that arrived, of 100
    TFileSystem::Failure failure;  // kOtherFailure: none
  };
  const Case cases[] = {
      {"a read that meets the end early", [](F& f) { f.Cut(F::kRead, 1, 30).Cut(F::kRead, 2, 0); }, false,
       30, TFileSystem::kOtherFailure},
      {"EIO on a read", [](F& f) { f.Fail(F::kRead, 1, TFileSystem::kIoFailure); }, false, 0,
       TFileSystem::kIoFailure},
      {"EIO after part of a read",
       [](F& f) { f.Cut(F::kRead, 1, 40).Fail(F::kRead, 2, TFileSystem::kIoFailure); }, false, 40,
       TFileSystem::kIoFailure},
      {"ENOSPC on a write", [](F& f) { f.Fail(F::kWrite, 1, TFileSystem::kNoSpace, true); }, true, 0,
       TFileSystem::kNoSpace},
      {"ENOSPC after part of a write",
       [](F& f) { f.Cut(F::kWrite, 1, 64).Fail(F::kWrite, 2, TFileSystem::kNoSpace, true); }, true, 64,
       TFileSystem::kNoSpace},
      {"a write that the system stops taking", [](F& f) { f.Cut(F::kWrite, 1, 10).Cut(F::kWrite, 2, 0); },
       true, 10, TFileSystem::kOtherFailure},
  };
  const std::vector<std::uint8_t> bytes = Pattern(100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = MakeFile("io.bin", 100);
    TStreamFile stream;
    ASSERT_EQ(stream.OpenUpdate(path.c_str()), 0u);
    F faults;
    c.plan(faults);
    std::vector<std::uint8_t> buffer(100, 0xEE);
    int result = 0;
    {
      TFileSystemOverride use(faults);
      result = c.write ? stream.Write(std::vector<std::uint8_t>(100, 'w').data(), 100)
                       : stream.Read(buffer.data(), 100);
    }
    EXPECT_EQ(result, 1);
    const std::uint32_t expected =
        c.failure == TFileSystem::kOtherFailure ? 0 : SystemFileSystem().ErrorOf(c.failure);
    EXPECT_EQ(stream.LastError(), expected);
    EXPECT_FALSE(stream.IsHeldElsewhere());
    EXPECT_EQ(stream.SeekBy(0), c.moved) << "the position moved by what was transferred";
    EXPECT_EQ(stream.LastError(), 0u) << "the seek succeeded";
    stream.Close();  // a held file keeps out every reader on Windows
    if (c.write) {
      std::vector<std::uint8_t> written = TestFolder::ReadBytes(path);
      EXPECT_EQ(std::count(written.begin(), written.end(), 'w'), c.moved);
    } else {
      EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + c.moved, bytes.begin()));
      EXPECT_EQ(std::count(buffer.begin() + c.moved, buffer.end(), 0xEE), 100 - c.moved)
          << "the rest of the buffer keeps what it held";
    }
  }

  TStreamFile stream;
  ASSERT_EQ(stream.OpenCreate(dir_.Path("flush.bin").c_str()), 0u);
  F faults;
  faults.Fail(F::kFlush, 1, TFileSystem::kIoFailure).Fail(F::kFlush, 2, TFileSystem::kInterrupted);
  TFileSystemOverride use(faults);
  EXPECT_EQ(stream.Flush(), 0);
  EXPECT_EQ(stream.LastError(), SystemFileSystem().ErrorOf(TFileSystem::kIoFailure));
  EXPECT_STREQ(stream.ErrorText().Data(), SystemFileSystem().ErrorText(stream.LastError()).Data());
  EXPECT_NE(stream.Flush(), 0) << "an interrupted flush is repeated";
  EXPECT_EQ(faults.Calls(F::kFlush), 3u);
  EXPECT_EQ(stream.LastError(), 0u);
}

// A device opens for reading, unlocked, and the file system says what it
// is, so that a caller that needs a file can refuse it; it cannot be emptied
// as a file is. A file on a disk is a regular file.
TEST_F(TStreamFileTest, TheFileSystemSaysWhatKindOfFileAStreamHolds) {
#ifdef _WIN32
  const char* device = "NUL";
#else
  const char* device = "/dev/null";
#endif
  std::uint32_t error = 0;
  TStreamFile stream;
  ASSERT_EQ(stream.OpenRead(MakeFile("plain.bin", 4).c_str()), 0u);
  EXPECT_EQ(SystemFileSystem().KindOfFile(stream.Handle, error), TFileSystem::kRegularFile);
  ASSERT_EQ(stream.OpenRead(device), 0u);
  EXPECT_EQ(SystemFileSystem().KindOfFile(stream.Handle, error), TFileSystem::kDevice);
  EXPECT_EQ(error, 0u);
  TStreamFile other;
  EXPECT_EQ(other.OpenRead(device), 0u) << "a device is never held";
  EXPECT_NE(other.OpenCreate(device), 0u);
  EXPECT_FALSE(other.IsOpen());
}

// The other process of these tests is this test program itself, started
// with ZORGUL_STREAM_CHILD set to a role, which it plays before any test runs
// and ends there:
//   "open PATH", "create PATH"  exits 0 when OpenRead (OpenCreate) succeeds,
//                               1 when it is refused;
//   "hold PATH"                 opens for update, writes 'y' or 'n' to its
//                               standard output and keeps the file until its
//                               standard input ends;
//   "lock KIND PATH"            (POSIX) the same, holding the file with a
//                               lock of the kind numbered KIND (Lock below);
//   "fifo-write PATH"           (POSIX) writes Pattern(1000) into the FIFO in
//                               pieces of 100 bytes, 2 ms apart;
//   "fifo-read PATH"            (POSIX) reads Pattern(1 << 20) from the FIFO
//                               in small, slow reads, so that the writer waits.
// The locks that another program may hold a file with: the whole file or a
// part of it, with flock or with a POSIX record lock (fcntl, lockf).
enum Lock { kFlockExclusive, kFlockShared, kRecordWrite, kRecordRead, kLockf, kOfdWrite, kRecordPart };

// Says whether the holder got the file, then waits until its standard input
// ends.
int HoldUntilReleased(bool holding) {
  const char state = holding ? 'y' : 'n';
  char rest = 0;
#ifdef _WIN32
  DWORD moved = 0;
  if (!::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), &state, 1, &moved, nullptr) || moved != 1) return 2;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &rest, 1, &moved, nullptr) && moved == 1) {
  }
#else
  if (write(STDOUT_FILENO, &state, 1) != 1) return 2;
  while (read(STDIN_FILENO, &rest, 1) == 1) {
  }
#endif
  return 0;
}

#ifndef _WIN32
int LockAndHold(Lock lock, const std::string& path) {
  const bool reading = lock == kRecordRead || lock == kFlockShared;
  const int fd = open(path.c_str(), reading ? O_RDONLY : O_RDWR);
  struct flock range {};
  range.l_type = reading ? F_RDLCK : F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = lock == kRecordPart ? 100 : 0;
  range.l_len = lock == kRecordPart ? 100 : 0;
  int locked = -1;
  switch (lock) {
    case kFlockExclusive: locked = ::flock(fd, LOCK_EX | LOCK_NB); break;
    case kFlockShared: locked = ::flock(fd, LOCK_SH | LOCK_NB); break;
    case kRecordWrite:
    case kRecordRead:
    case kRecordPart: locked = fcntl(fd, F_SETLK, &range); break;
    case kLockf: locked = lockf(fd, F_TLOCK, 0); break;
    case kOfdWrite: locked = fcntl(fd, F_OFD_SETLK, &range); break;
  }
  return HoldUntilReleased(fd >= 0 && locked == 0);
}

int WriteIntoFifo(const std::string& path) {
  const std::vector<std::uint8_t> bytes = Pattern(1000);
  const int fd = open(path.c_str(), O_WRONLY);
  if (fd < 0) return 2;
  for (std::size_t at = 0; at < bytes.size(); at += 100) {
    if (write(fd, bytes.data() + at, 100) != 100) return 3;
    usleep(2000);
  }
  return 0;
}

int ReadFromFifo(const std::string& path) {
  const std::vector<std::uint8_t> big = Pattern(1 << 20);
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return 2;
  std::vector<std::uint8_t> back(big.size(), 0);
  std::size_t at = 0;
  while (at < back.size()) {
    const ssize_t got = read(fd, back.data() + at, 4096);
    if (got <= 0) break;
    at += static_cast<std::size_t>(got);
    usleep(100);
  }
  return back == big ? 0 : 4;
}
#endif

int PlayChildRole(const std::string& role) {
  const std::size_t space = role.find(' ');
  if (space == std::string::npos) return 9;
  const std::string what = role.substr(0, space);
  const std::string path = role.substr(space + 1);
  TStreamFile stream;
  if (what == "open") return stream.OpenRead(path.c_str()) == 0 ? 0 : 1;
  if (what == "create") return stream.OpenCreate(path.c_str()) == 0 ? 0 : 1;
  if (what == "hold") return HoldUntilReleased(stream.OpenUpdate(path.c_str()) == 0);
#ifndef _WIN32
  if (what == "lock") {
    const std::size_t kindEnd = path.find(' ');
    if (kindEnd == std::string::npos) return 9;
    return LockAndHold(static_cast<Lock>(std::atoi(path.substr(0, kindEnd).c_str())),
                       path.substr(kindEnd + 1));
  }
  if (what == "fifo-write") return WriteIntoFifo(path);
  if (what == "fifo-read") return ReadFromFifo(path);
#endif
  return 9;
}

const bool g_childRole = [] {
  if (const char* role = std::getenv("ZORGUL_STREAM_CHILD")) {
    const int code = PlayChildRole(role);
#ifdef _WIN32
    ::ExitProcess(static_cast<UINT>(code));
#else
    _exit(code);
#endif
  }
  return false;
}();

// The options of this program started again in role, its standard input
// and output on pipes.
ChildOptions InRole(const std::string& role) {
  ChildOptions options;
  options.env = {"ZORGUL_STREAM_CHILD=" + role};
  options.input_pipe = true;
  options.output_pipe = true;
  return options;
}

TEST_F(TStreamFileTest, AHeldFileRefusesOpensFromAnotherProcess) {
  const std::string path = MakeFile("shared.bin", 128);
  const auto childOpens = [&path](const char* how) {
    const ChildResult run = RunChild(ThisProgram(), {}, InRole(std::string(how) + " " + path));
    EXPECT_FALSE(run.killed) << run.err;
    return run.status;
  };
  {
    TStreamFile holder;
    ASSERT_EQ(holder.OpenRead(path.c_str()), 0u);
    EXPECT_EQ(childOpens("open"), 1);
    EXPECT_EQ(childOpens("create"), 1);
  }
  EXPECT_EQ(TestFolder::ReadBytes(path), Pattern(128));
  EXPECT_EQ(childOpens("open"), 0) << "free once the holder closed it";
}

TEST_F(TStreamFileTest, AFileHeldByAnotherProcessRefusesOpensHere) {
  const std::string path = MakeFile("other.bin", 32);
  ChildProcess child(ThisProgram(), {}, InRole("hold " + path));
  ASSERT_TRUE(child.Started()) << child.Wait().err;
  EXPECT_EQ(child.ReadOutputByte(), 'y');
  TStreamFile here;
  EXPECT_NE(here.OpenRead(path.c_str()), 0u);
  EXPECT_NE(here.OpenCreate(path.c_str()), 0u);
  EXPECT_EQ(child.Wait().status, 0);
  EXPECT_EQ(TestFolder::ReadBytes(path), Pattern(32));
  EXPECT_EQ(here.OpenRead(path.c_str()), 0u);
}

#ifndef _WIN32
// Another program that holds the file with a lock of its own kind, as
// database and office programs do. No open of the stream may then take the
// file, and none may empty it; only a plain reader's read lock leaves it to
// be read (never written). The holder runs in a child process until the
// test lets it go.
TEST_F(TStreamFileTest, AFileLockedByAnotherProgramInAnyWayIsNotTaken) {
  struct Case {
    const char* name;
    Lock lock;
    bool readable;   // whether a read-only open here may still have the file
    bool shareable;  // whether a shared open here may have it beside the holder
  };
  const Case cases[] = {
      {"flock, exclusive", kFlockExclusive, false, false},
      {"flock, shared", kFlockShared, false, true},
      {"fcntl write lock on the whole file", kRecordWrite, false, false},
      {"fcntl read lock on the whole file", kRecordRead, false, true},
      {"lockf", kLockf, false, false},
      {"open file description write lock", kOfdWrite, false, false},
      {"fcntl write lock on a part", kRecordPart, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = MakeFile("locked.bin", 4096);
    ChildProcess child(ThisProgram(), {}, InRole("lock " + std::to_string(c.lock) + " " + path));
    ASSERT_TRUE(child.Started()) << child.Wait().err;
    EXPECT_EQ(child.ReadOutputByte(), 'y');

    TStreamFile here;
    EXPECT_EQ(here.OpenRead(path.c_str()) == 0, c.readable);
    if (!c.readable) {
      EXPECT_TRUE(here.IsHeldElsewhere());
    }
    here.Close();
    EXPECT_EQ(here.OpenShared(path.c_str()) == 0, c.shareable);
    if (!c.shareable) {
      EXPECT_TRUE(here.IsHeldElsewhere());
    }
    here.Close();
    EXPECT_NE(here.OpenUpdate(path.c_str()), 0u);
    EXPECT_TRUE(here.IsHeldElsewhere());
    EXPECT_NE(here.OpenCreate(path.c_str()), 0u);
    EXPECT_TRUE(here.IsHeldElsewhere());
    EXPECT_EQ(TestFolder::ReadBytes(path), Pattern(4096)) << "a held file is never emptied";

    EXPECT_EQ(child.Wait().status, 0);
    EXPECT_EQ(here.OpenUpdate(path.c_str()), 0u) << "free once the holder is gone";
    here.Close();
  }
}

// A no-op handler for SIGALRM, installed without SA_RESTART, so that a timer
// interrupts a blocked write and the system returns the part already sent.
void IgnoreAlarm(int) {}

// A pipe hands its bytes over in pieces as the writer sends them: Read must
// go on until all have come, and Write must go on after the system took only
// part of a block (a timer interrupts it every millisecond while the reader
// drains the pipe slowly). The other end is a plain descriptor in a child
// process; the test holds both ends open meanwhile, so that neither open has
// to wait for the other side.
TEST_F(TStreamFileTest, ReadAndWriteContinuePartialTransfers) {
  const std::string path = dir_.Path("fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const int bothEnds = open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(bothEnds, 0);
  {
    ChildProcess writer(ThisProgram(), {}, InRole("fifo-write " + path));
    ASSERT_TRUE(writer.Started()) << writer.Wait().err;
    TStreamFile in;
    ASSERT_EQ(in.OpenRead(path.c_str()), 0u);
    std::vector<std::uint8_t> back(1000, 0);
    EXPECT_EQ(in.Read(back.data(), 1000), 0);
    EXPECT_EQ(back, Pattern(1000));
    EXPECT_EQ(writer.Wait().status, 0);
  }

  const std::vector<std::uint8_t> big = Pattern(1 << 20);
  ChildProcess reader(ThisProgram(), {}, InRole("fifo-read " + path));
  ASSERT_TRUE(reader.Started()) << reader.Wait().err;
  {
    struct sigaction alarm = {};
    struct sigaction previous = {};
    alarm.sa_handler = IgnoreAlarm;
    sigemptyset(&alarm.sa_mask);
    alarm.sa_flags = 0;  // no SA_RESTART: the write returns what it sent
    ASSERT_EQ(sigaction(SIGALRM, &alarm, &previous), 0);
    itimerval every = {{0, 1000}, {0, 1000}};
    ASSERT_EQ(setitimer(ITIMER_REAL, &every, nullptr), 0);
    TStreamFile out;
    ASSERT_EQ(out.Open(path.c_str(), TStreamFile::kGenericWrite, TStreamFile::kOpenExisting), 0u);
    EXPECT_EQ(out.Write(big.data(), static_cast<std::uint32_t>(big.size())), 0);
    out.Close();
    itimerval off = {};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &previous, nullptr);
  }
  EXPECT_EQ(reader.Wait().status, 0);
  close(bothEnds);
}
#endif

}  // namespace
