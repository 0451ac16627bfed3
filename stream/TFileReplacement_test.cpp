#include "stream/TFileReplacement.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "stream/FileSystem.h"
#include "testing/FaultyFileSystem.h"
#include "testing/TestFolder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kOld = {'o', 'l', 'd', '\r', '\n'};
const Bytes kNew = {'n', 'e', 'w', ' ', 'b', 'y', 't', 'e', 's', '\r', '\n'};

class TFileReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.Ok()); }

  // The names in the test's folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    std::string root = dir_.Path("");
    root.pop_back();
    for (const auto& entry : std::filesystem::directory_iterator(TestFolder::Utf8Path(root))) {
      const std::u8string name = entry.path().filename().u8string();
      names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Replaces path with bytes through every step; the first failing step's
  // code, or 0.
  static std::uint32_t ReplaceWith(const std::string& path, const Bytes& bytes) {
    TFileReplacement file(path);
    if (const std::uint32_t held = file.Hold(); held != 0) return held;
    if (const std::uint32_t created = file.Create(); created != 0) return created;
    if (file.File().Write(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != 0) {
      return file.File().LastError() != 0 ? file.File().LastError() : 1;
    }
    if (const std::uint32_t finished = file.Finish(); finished != 0) return finished;
    return file.Commit();
  }

  TestFolder dir_;
};

TEST_F(TFileReplacementTest, MakesANewFileOrReplacesTheOldOneAndLeavesNothingElse) {
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "over an old file" : "a new file");
    const std::string path = dir_.Path(existing ? "old.txt" : "new.txt");
    if (existing) {
      ASSERT_TRUE(TestFolder::WriteBytes(path, kOld));
    }
    EXPECT_EQ(ReplaceWith(path, kNew), 0u);
    EXPECT_EQ(TestFolder::ReadBytes(path), kNew);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"new.txt", "old.txt"}));
}

TEST_F(TFileReplacementTest, TheNewFileIsWrittenBesideTheTargetAndTakesItsPlaceOnlyAtCommit) {
  const std::string path = dir_.Path("list.txt");
  ASSERT_TRUE(TestFolder::WriteBytes(path, kOld));
  TFileReplacement file(path);
  ASSERT_EQ(file.Hold(), 0u);
  ASSERT_EQ(file.Create(), 0u);
  ASSERT_EQ(file.File().Write(kNew.data(), static_cast<std::uint32_t>(kNew.size())), 0);
  ASSERT_EQ(file.Finish(), 0u);
  const std::string temporary =
      TFileReplacement::TemporaryPathOf(path, CurrentFileSystem().ProcessNumber());
  EXPECT_EQ(temporary,
            dir_.Path(".list.txt." + std::to_string(CurrentFileSystem().ProcessNumber()) + ".new"));
  EXPECT_EQ(Names().size(), 2u);
  EXPECT_TRUE(TestFolder::Exists(temporary));
  ASSERT_EQ(file.Commit(), 0u);
  EXPECT_EQ(TestFolder::ReadBytes(path), kNew);
  EXPECT_EQ(Names(), std::vector<std::string>{"list.txt"});
}

// Whatever step fails, the old file keeps every byte and the temporary file
// is gone; the code is the system's, with its words.
TEST_F(TFileReplacementTest, AFailedStepKeepsTheOldFileAndRemovesTheTemporary) {
  using F = FaultyFileSystem;
  struct Case {
    const char* what;
    std::function<void(F&)> plan;
    TFileSystem::Failure kind;
  };
  const Case cases[] = {
      {"a full disk at the first write", [](F& f) { f.Fail(F::kWrite, 1, TFileSystem::kNoSpace, true); },
       TFileSystem::kNoSpace},
      {"a full disk found by the flush", [](F& f) { f.Fail(F::kFlush, 1, TFileSystem::kNoSpace); },
       TFileSystem::kNoSpace},
      {"a failing device at the flush", [](F& f) { f.Fail(F::kFlush, 1, TFileSystem::kIoFailure); },
       TFileSystem::kIoFailure},
      {"the rename fails", [](F& f) { f.Fail(F::kReplace, 1, TFileSystem::kIoFailure); },
       TFileSystem::kIoFailure},
  };
  const std::string path = dir_.Path("kept.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(TestFolder::WriteBytes(path, kOld));
    F faults;
    c.plan(faults);
    std::uint32_t result = 0;
    {
      TFileSystemOverride use(faults);
      result = ReplaceWith(path, kNew);
      EXPECT_EQ(CurrentFileSystem().KindOf(result), c.kind);
    }
    EXPECT_EQ(TestFolder::ReadBytes(path), kOld);
    EXPECT_EQ(Names(), std::vector<std::string>{"kept.txt"});
  }
}

TEST_F(TFileReplacementTest, AnAbandonedReplacementLeavesTheOldFile) {
  const std::string path = dir_.Path("kept.txt");
  ASSERT_TRUE(TestFolder::WriteBytes(path, kOld));
  for (const bool explicitly : {true, false}) {
    SCOPED_TRACE(explicitly ? "Abandon" : "ended without Commit");
    TFileReplacement file(path);
    ASSERT_EQ(file.Hold(), 0u);
    ASSERT_EQ(file.Create(), 0u);
    ASSERT_EQ(file.File().Write(kNew.data(), static_cast<std::uint32_t>(kNew.size())), 0);
    if (explicitly) {
      file.Abandon();
      EXPECT_EQ(Names(), std::vector<std::string>{"kept.txt"});
    }
  }
  EXPECT_EQ(TestFolder::ReadBytes(path), kOld);
  EXPECT_EQ(Names(), std::vector<std::string>{"kept.txt"});
}

TEST_F(TFileReplacementTest, AFileHeldElsewhereIsRefusedBeforeAnythingIsWritten) {
  const std::string path = dir_.Path("held.dbf");
  ASSERT_TRUE(TestFolder::WriteBytes(path, kOld));
  TStreamFile holder;
  ASSERT_EQ(holder.OpenRead(TString(path.c_str())), 0u);
  TFileReplacement file(path);
  EXPECT_NE(file.Hold(), 0u);
  EXPECT_TRUE(file.IsHeldElsewhere());
  EXPECT_STREQ(file.ErrorText().Data(), "it is held by another program");
  holder.Close();  // a held file keeps out every reader on Windows
  EXPECT_EQ(TestFolder::ReadBytes(path), kOld);
  EXPECT_EQ(Names(), std::vector<std::string>{"held.dbf"});
}

TEST_F(TFileReplacementTest, LeftoversOfKilledWritersAreSweptAndARunningOnesKept) {
  const std::string path = dir_.Path("list.txt");
  const std::string left = dir_.Path(".list.txt.4000000001.new");
  const std::string running = dir_.Path(".list.txt.4000000002.new");
  const std::string other = dir_.Path(".other.txt.4000000001.new");  // another file's
  const std::string notOurs = dir_.Path(".list.txt.x1.new");         // no process number
  for (const std::string& name : {left, running, other, notOurs}) {
    ASSERT_TRUE(TestFolder::WriteBytes(name, kOld));
  }
  TStreamFile writer;
  ASSERT_EQ(writer.OpenUpdate(TString(running.c_str())), 0u);
  EXPECT_EQ(ReplaceWith(path, kNew), 0u);
  writer.Close();
  EXPECT_EQ(Names(), (std::vector<std::string>{".list.txt.4000000002.new", ".list.txt.x1.new",
                                               ".other.txt.4000000001.new", "list.txt"}));
}

#ifndef _WIN32
TEST_F(TFileReplacementTest, TheNewFileKeepsTheOldOnesPermissions) {
  const mode_t kept = umask(022);
  for (const mode_t mode : {0600, 0640, 0755, 0604}) {
    SCOPED_TRACE(mode);
    const std::string path = dir_.Path("mode.txt");
    ASSERT_TRUE(TestFolder::WriteBytes(path, kOld));
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    EXPECT_EQ(ReplaceWith(path, kNew), 0u);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
  }
  umask(kept);
}

// The link stays a link, and the file it leads to, existing or not yet,
// gets the new bytes: in its own folder, where the temporary file goes too.
TEST_F(TFileReplacementTest, ALinkIsFollowedAndTheFileItLeadsToReplaced) {
  ASSERT_EQ(mkdir(dir_.Path("real").c_str(), 0755), 0);
  struct Case {
    const char* what;
    const char* link;
    const char* leadsTo;  // as the link holds it
    const char* file;     // the file it leads to, from the test's folder
    bool existing;
  };
  const Case cases[] = {
      {"to an existing file", "a.txt", "real/a.txt", "real/a.txt", true},
      {"a dangling link", "b.txt", "real/b.txt", "real/b.txt", false},
      {"a link to a link", "c.txt", "a.txt", "real/a.txt", true},
      {"an absolute link", "d.txt", nullptr, "real/d.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir_.Path(c.file);
    const std::string link = dir_.Path(c.link);
    if (c.existing) {
      ASSERT_TRUE(TestFolder::WriteBytes(file, kOld));
    }
    ASSERT_EQ(symlink(c.leadsTo != nullptr ? c.leadsTo : file.c_str(), link.c_str()), 0);
    EXPECT_EQ(ReplaceWith(link, kNew), 0u);
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(TestFolder::ReadBytes(file), kNew);
  }
  std::vector<std::string> real;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Path("real"))) {
    real.push_back(entry.path().filename().string());
  }
  std::sort(real.begin(), real.end());
  EXPECT_EQ(real, (std::vector<std::string>{"a.txt", "b.txt", "d.txt"}));
}

TEST_F(TFileReplacementTest, ACircleOfLinksIsRefused) {
  ASSERT_EQ(symlink("y", dir_.Path("x").c_str()), 0);
  ASSERT_EQ(symlink("x", dir_.Path("y").c_str()), 0);
  TFileReplacement file(dir_.Path("x"));
  EXPECT_NE(file.Hold(), 0u);
  EXPECT_NE(std::string(file.ErrorText().Data()), "");
  EXPECT_EQ(Names(), (std::vector<std::string>{"x", "y"}));
}

// A pipe has no bytes to keep and must stay a pipe: it is written as it is.
TEST_F(TFileReplacementTest, APipeIsWrittenDirectlyAndStaysAPipe) {
  const std::string path = dir_.Path("pipe");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(ReplaceWith(path, kNew), 0u);
  Bytes got(64);
  const ssize_t read = ::read(reader, got.data(), got.size());
  close(reader);
  ASSERT_GE(read, 0);
  got.resize(static_cast<std::size_t>(read));
  EXPECT_EQ(got, kNew);
  struct stat info;
  ASSERT_EQ(lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(Names(), std::vector<std::string>{"pipe"});
}

// In a child: the writer is ended by a signal while its temporary file
// exists; the signal still ends it, and the temporary file is gone.
TEST_F(TFileReplacementTest, AnEndingSignalRemovesTheTemporaryFile) {
  const std::string path = dir_.Path("list.txt");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    ASSERT_TRUE(TestFolder::WriteBytes(path, kOld));
    EXPECT_EXIT(
        {
          std::signal(signal, SIG_DFL);
          RemoveTemporariesOnEndingSignals();
          TFileReplacement file(path);
          if (file.Hold() != 0 || file.Create() != 0) std::_Exit(3);
          file.File().Write(kNew.data(), static_cast<std::uint32_t>(kNew.size()));
          ::raise(signal);
          std::_Exit(4);
        },
        testing::KilledBySignal(signal), "");
    EXPECT_EQ(TestFolder::ReadBytes(path), kOld);
    EXPECT_EQ(Names(), std::vector<std::string>{"list.txt"});
  }
}

// In a child under a file size limit: with the limit's signal ignored, the
// write beyond it fails as a full disk does, and the replacement leaves the
// old file and no temporary one.
TEST_F(TFileReplacementTest, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProcess) {
  const std::string path = dir_.Path("big.txt");
  ASSERT_TRUE(TestFolder::WriteBytes(path, kOld));
  EXPECT_EXIT(
      {
        IgnoreFileSizeLimitSignal();
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
        const Bytes big(10000, 'x');
        const std::uint32_t result = ReplaceWith(path, big);
        const bool fullDisk = CurrentFileSystem().KindOf(result) == TFileSystem::kNoSpace;
        const bool worded = std::string(TStreamFile::ErrorText(result).Data()) == "File too large";
        std::_Exit(fullDisk && worded ? 0 : 5);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(TestFolder::ReadBytes(path), kOld);
  EXPECT_EQ(Names(), std::vector<std::string>{"big.txt"});
}
#endif

}  // namespace
