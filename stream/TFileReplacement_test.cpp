#include "stream/TFileReplacement.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "stream/FileSystem.h"
#include "testing/FaultyFileSystem.h"
#include "testing/TestFolder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The two contents differ in length (5 and 11 bytes) as well as in text, so a mixture of old and
// new cannot equal either. The CR LF at the end shows that line ends pass unchanged.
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
    // Local on purpose: each early return destroys it, and its destructor abandons what was not
    // committed. When the caller gets the code, the temporary file and the hold on the old file
    // are already gone.
    TFileReplacement file(path);
    if (const std::uint32_t held = file.Hold(); held != 0) return held;
    if (const std::uint32_t created = file.Create(); created != 0) return created;
    if (file.File().Write(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != 0) {
      // A failed write that left no code still gives 1, since 0 would tell the caller that the
      // replacement succeeded.
      return file.File().LastError() != 0 ? file.File().LastError() : 1;
    }
    if (const std::uint32_t finished = file.Finish(); finished != 0) return finished;
    return file.Commit();
  }

  TestFolder dir_;
};

// Whether the two names lead to one file (the same file of the same volume).
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code unknown;
  return std::filesystem::equivalent(TestFolder::Utf8Path(a), TestFolder::Utf8Path(b), unknown);
}

// An old file larger than the new bytes and one smaller, so that a write in
// place must both cut the file and make it grow.
std::vector<Bytes> OldContents() { return {Bytes(70000, 'o'), kOld}; }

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

// A file with a second name (a hard link) stays one file: both names read
// the new bytes, and no name is split off to keep the old ones.
TEST_F(TFileReplacementTest, AFileWithTwoNamesStaysOneFile) {
  for (const Bytes& old : OldContents()) {
    SCOPED_TRACE(old.size());
    const std::string path = dir_.Path("list.txt");
    const std::string other = dir_.Path("other name.txt");
    ASSERT_TRUE(TestFolder::WriteBytes(path, old));
    std::filesystem::create_hard_link(TestFolder::Utf8Path(path), TestFolder::Utf8Path(other));
    ASSERT_TRUE(SameFile(path, other));
    EXPECT_EQ(ReplaceWith(path, kNew), 0u);
    EXPECT_EQ(TestFolder::ReadBytes(path), kNew);
    EXPECT_EQ(TestFolder::ReadBytes(other), kNew);
    EXPECT_TRUE(SameFile(path, other));
    // The copy of the old bytes is gone with the save.
    EXPECT_EQ(Names(), (std::vector<std::string>{"list.txt", "other name.txt"}));
    std::filesystem::remove(TestFolder::Utf8Path(other));
  }
}

// Every failure of a save that writes into the file itself (here a file with
// two names), at every call it makes, leaves the old bytes under both names
// and nothing beside them; one that never comes leaves the new bytes.
TEST_F(TFileReplacementTest, EveryFailureOfASaveInPlaceLeavesTheOldBytes) {
  using F = FaultyFileSystem;
  const std::string path = dir_.Path("list.txt");
  const std::string other = dir_.Path("other name.txt");
  const Bytes big(100000, 'n');  // several writes of the copy and of the new bytes
  for (const Bytes& old : OldContents()) {
    for (const Bytes* fresh : {&kNew, &big}) {
      for (const F::Operation operation :
           {F::kOpen, F::kRead, F::kWrite, F::kFlush, F::kSetEnd, F::kReplace}) {
        for (std::uint32_t call = 1;; ++call) {
          SCOPED_TRACE("old " + std::to_string(old.size()) + " bytes, new " +
                       std::to_string(fresh->size()) + ", operation " + std::to_string(operation) +
                       ", call " + std::to_string(call));
          std::filesystem::remove(TestFolder::Utf8Path(other));
          ASSERT_TRUE(TestFolder::WriteBytes(path, old));
          std::filesystem::create_hard_link(TestFolder::Utf8Path(path), TestFolder::Utf8Path(other));
          F faults;
          faults.Fail(operation, call, TFileSystem::kIoFailure);
          std::uint32_t result = 0;
          {
            TFileSystemOverride use(faults);
            result = ReplaceWith(path, *fresh);
          }
          EXPECT_EQ(Names(), (std::vector<std::string>{"list.txt", "other name.txt"}));
          EXPECT_TRUE(SameFile(path, other));
          if (faults.Calls(operation) < call) {
            // The planned call never came: the save went through.
            EXPECT_EQ(result, 0u);
            EXPECT_EQ(TestFolder::ReadBytes(path), *fresh);
            break;
          }
          EXPECT_NE(result, 0u);
          EXPECT_TRUE(TestFolder::ReadBytes(path) == old);
          EXPECT_TRUE(TestFolder::ReadBytes(other) == old);
          if (HasFailure()) return;
        }
      }
    }
  }
}

// When the old bytes cannot be put back either (a second failure), their
// copy stays whole beside the file, and the replacement names it.
TEST_F(TFileReplacementTest, OldBytesThatCannotBePutBackStayInTheirCopy) {
  using F = FaultyFileSystem;
  const std::string path = dir_.Path("list.txt");
  ASSERT_TRUE(TestFolder::WriteBytes(path, kOld));
  std::filesystem::create_hard_link(TestFolder::Utf8Path(path), TestFolder::Utf8Path(dir_.Path("other")));
  F faults;
  // The copy's one write goes through; the new bytes' and the putting back's fail.
  faults.Fail(F::kWrite, 2, TFileSystem::kIoFailure, true);
  std::string kept;
  {
    TFileSystemOverride use(faults);
    TFileReplacement file(path);
    ASSERT_EQ(file.Hold(), 0u);
    ASSERT_EQ(file.Create(), 0u);
    EXPECT_NE(file.File().Write(kNew.data(), static_cast<std::uint32_t>(kNew.size())), 0);
    EXPECT_EQ(file.KeptCopy(), "");
    file.Abandon();
    kept = file.KeptCopy();
  }
  const std::string name = ".list.txt." + std::to_string(CurrentFileSystem().ProcessNumber()) + ".old";
  EXPECT_EQ(kept, dir_.Path(name));
  EXPECT_EQ(TestFolder::ReadBytes(kept), kOld);
  EXPECT_EQ(Names(), (std::vector<std::string>{name, "list.txt", "other"}));
}

// A folder that takes no new file (here one whose hidden names every open
// refuses) cannot take a new file for the rename: the new bytes go into the
// old file itself, after its copy was made in the system's temporary folder;
// a file that does not exist yet cannot be made, and the failure names the
// folder, not the file.
TEST_F(TFileReplacementTest, AFolderThatTakesNoNewFileGetsTheBytesInPlace) {
  using F = FaultyFileSystem;
  const std::string path = dir_.Path("target.txt");
  for (const Bytes& old : OldContents()) {
    SCOPED_TRACE(old.size());
    ASSERT_TRUE(TestFolder::WriteBytes(path, old));
    F faults;
    faults.FailOpensOf(dir_.Path("."), TFileSystem::kNoAccess);
    std::uint32_t result = 0;
    {
      TFileSystemOverride use(faults);
      result = ReplaceWith(path, kNew);
    }
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(TestFolder::ReadBytes(path), kNew);
    EXPECT_EQ(Names(), std::vector<std::string>{"target.txt"});
  }

  F faults;
  faults.FailOpensOf(dir_.Path("."), TFileSystem::kNoAccess);
  TFileSystemOverride use(faults);
  TFileReplacement file(dir_.Path("new.txt"));
  ASSERT_EQ(file.Hold(), 0u);
  EXPECT_NE(file.Create(), 0u);
  EXPECT_EQ(CurrentFileSystem().KindOf(file.LastError()), TFileSystem::kNoAccess);
  std::string folder = dir_.Path("");
  folder.pop_back();
  EXPECT_EQ(file.FailedPath(), folder);
  EXPECT_EQ(Names(), std::vector<std::string>{"target.txt"});
}

// A name as long as the folder takes (255 bytes, in letters of one byte and
// of two) still gets a temporary name that the folder takes: the name is cut
// and marked with a digest of the whole, so that two long names that begin
// alike get different ones; a killed writer's leftover of such a name is
// swept as any other.
TEST_F(TFileReplacementTest, ALongNameGetsATemporaryNameThatFits) {
  std::string cyrillic;
  while (cyrillic.size() < 250) cyrillic += "ж";
  const std::string names[] = {std::string(247, 'a') + ".txt", std::string(251, 'b') + ".txt",
                               cyrillic + ".txt"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    const std::string path = dir_.Path(name);
    ASSERT_TRUE(TestFolder::WriteBytes(path, kOld));
    const std::string temporary = TFileReplacement::TemporaryPathOf(path, 4000000001u);
    const std::string leftover = temporary.substr(dir_.Path("").size());
    EXPECT_LE(leftover.size(), 255u);
    EXPECT_EQ(leftover.substr(leftover.size() - 15), ".4000000001.new");
    ASSERT_TRUE(TestFolder::WriteBytes(temporary, kOld));
    EXPECT_EQ(ReplaceWith(path, kNew), 0u);
    EXPECT_EQ(TestFolder::ReadBytes(path), kNew);
    EXPECT_EQ(Names(), std::vector<std::string>{name});
    std::filesystem::remove(TestFolder::Utf8Path(path));
  }
  const std::string alike = std::string(245, 'c');
  EXPECT_NE(TFileReplacement::TemporaryPathOf(alike + "1.txt", 7),
            TFileReplacement::TemporaryPathOf(alike + "2.txt", 7));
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

// The names in folder, sorted.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(TestFolder::Utf8Path(folder))) {
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Runs body in a child process as the user uid, of the group gid and the
// groups more, and expects it to give true. Needs root.
void ExpectAsUser(uid_t uid, gid_t gid, std::vector<gid_t> more, const std::function<bool()>& body) {
  EXPECT_EXIT(
      {
        if (setgroups(more.size(), more.data()) != 0 || setgid(gid) != 0 || setuid(uid) != 0) {
          std::_Exit(3);
        }
        std::_Exit(body() ? 0 : 4);
      },
      testing::ExitedWithCode(0), "");
}

// The owner, the group and the mode of the old file survive a save, whoever
// saves: root, who may give the new file away, keeps them through the
// rename; a member of the file's group (the file being another user's) may
// not, and the new bytes go into the file itself, which stays that user's.
TEST_F(TFileReplacementTest, TheOwnerTheGroupAndTheModeAreKept) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to make a file of another user";
  // A folder that anyone may write, as a shared one is.
  const std::string shared = dir_.Path("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
  for (const bool as_root : {true, false}) {
    SCOPED_TRACE(as_root ? "root saves" : "a member of the file's group saves");
    const std::string path = shared + "/list.txt";
    ASSERT_TRUE(TestFolder::WriteBytes(path, kOld));
    ASSERT_EQ(chown(path.c_str(), 5555, 4321), 0);
    ASSERT_EQ(chmod(path.c_str(), 0660), 0);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    if (as_root) {
      EXPECT_EQ(ReplaceWith(path, kNew), 0u);
    } else {
      ExpectAsUser(1000, 1000, {4321}, [&] { return ReplaceWith(path, kNew) == 0; });
    }
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 5555u);
    EXPECT_EQ(after.st_gid, 4321u);
    EXPECT_EQ(after.st_mode & 07777, 0660u);
    EXPECT_EQ(TestFolder::ReadBytes(path), kNew);
    EXPECT_EQ(NamesIn(shared), std::vector<std::string>{"list.txt"});
    // Through the rename a new file; in place the same one.
    EXPECT_EQ(after.st_ino == before.st_ino, !as_root);
  }
}

// The group is given on its own where the owner cannot be: a process that
// may not give a file away may still give it a group it belongs to. As root,
// a child that is such a user does it with the file of another; without
// root, with a group of the user's own where the user has one.
TEST_F(TFileReplacementTest, TheGroupIsKeptOnItsOwnWhereTheOwnerCannotBe) {
  const std::string from = dir_.Path("from.txt");
  const std::string to = dir_.Path("to.txt");
  ASSERT_TRUE(TestFolder::WriteBytes(from, kOld));
  ASSERT_EQ(chmod(dir_.Path("").c_str(), 0777), 0);
  // Whether to now has the group, and whether the call said the whole
  // could be kept.
  const auto keep = [&](gid_t group, bool whole) {
    TStreamFile old_file;
    TStreamFile new_file;
    if (old_file.OpenRead(TString(from.c_str())) != 0 || new_file.OpenCreate(TString(to.c_str())) != 0) {
      return false;
    }
    const std::uint32_t kept = SystemFileSystem().KeepAttributes(old_file.Handle, new_file.Handle);
    struct stat info;
    return fstat(static_cast<int>(new_file.Handle), &info) == 0 && info.st_gid == group &&
           (kept == 0) == whole;
  };
  if (geteuid() == 0) {
    ASSERT_EQ(chown(from.c_str(), 5555, 4321), 0);
    ASSERT_EQ(chmod(from.c_str(), 0664), 0);
    ExpectAsUser(1000, 1000, {4321}, [&] { return keep(4321, false); });
    return;
  }
  std::vector<gid_t> groups(static_cast<std::size_t>(getgroups(0, nullptr)));
  groups.resize(static_cast<std::size_t>(getgroups(static_cast<int>(groups.size()), groups.data())));
  const auto other = std::find_if(groups.begin(), groups.end(), [](gid_t g) { return g != getegid(); });
  if (other == groups.end()) GTEST_SKIP() << "the user belongs to no group but its own";
  ASSERT_EQ(chown(from.c_str(), static_cast<uid_t>(-1), *other), 0);
  EXPECT_TRUE(keep(*other, true));
}

// The extended attributes of a file, by name.
std::map<std::string, std::string> AttributesOf(const std::string& path) {
  std::map<std::string, std::string> attributes;
  std::string names(listxattr(path.c_str(), nullptr, 0) > 0 ? 4096 : 0, '\0');
  const ssize_t length = names.empty() ? 0 : listxattr(path.c_str(), names.data(), names.size());
  for (std::size_t at = 0; length > 0 && at < static_cast<std::size_t>(length);) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    std::string value(4096, '\0');
    const ssize_t size = getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    value.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    attributes[name] = value;
  }
  return attributes;
}

// An access list as the system keeps it in system.posix_acl_access (and a
// folder's default one in system.posix_acl_default): a version, then the
// entries (tag, permissions, id), in the order of their tags.
std::string AccessList(const std::vector<std::array<std::uint32_t, 3>>& entries) {
  std::string list;
  const auto put = [&list](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) list += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  for (const auto& [tag, permissions, id] : entries) {
    put(tag, 2);
    put(permissions, 2);
    put(id, 4);
  }
  return list;
}
constexpr std::uint32_t kUserObject = 0x01, kUser = 0x02, kGroupObject = 0x04, kMask = 0x10,
                        kOther = 0x20;
constexpr std::uint32_t kNoId = 0xFFFFFFFF;

// The access list and the extended attributes of the old file are the new
// one's, and the new one gets none that the old lacked (a folder's default
// list, which every new file there inherits): a file whose list locks its
// group out and lets user 1234 in stays so, not 0660 for its group.
TEST_F(TFileReplacementTest, TheAccessListAndTheExtendedAttributesAreKept) {
  const std::string path = dir_.Path("list.txt");
  ASSERT_TRUE(TestFolder::WriteBytes(path, kOld));
  if (setxattr(path.c_str(), "user.zorgul.test", "1", 1, 0) != 0) {
    GTEST_SKIP() << "the file system of the temporary folder takes no extended attributes: "
                 << std::strerror(errno);
  }
  const std::string list = AccessList({{kUserObject, 6, kNoId},
                                       {kUser, 6, 1234},
                                       {kGroupObject, 0, kNoId},
                                       {kMask, 6, kNoId},
                                       {kOther, 0, kNoId}});
  ASSERT_EQ(setxattr(path.c_str(), "system.posix_acl_access", list.data(), list.size(), 0), 0)
      << std::strerror(errno);
  const std::string comment = "a list of the subscribers of one street";
  ASSERT_EQ(setxattr(path.c_str(), "user.xdg.comment", comment.data(), comment.size(), 0), 0);
  const std::map<std::string, std::string> before = AttributesOf(path);
  ASSERT_EQ(before.count("system.posix_acl_access"), 1u);
  struct stat old_info;
  ASSERT_EQ(stat(path.c_str(), &old_info), 0);

  EXPECT_EQ(ReplaceWith(path, kNew), 0u);
  EXPECT_EQ(TestFolder::ReadBytes(path), kNew);
  EXPECT_EQ(AttributesOf(path), before);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, old_info.st_mode & 07777);

  // In a folder whose new files inherit an access list, a file without one
  // stays without.
  const std::string folder = dir_.Path("inheriting");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string inherited = AccessList({{kUserObject, 7, kNoId},
                                            {kUser, 7, 1234},
                                            {kGroupObject, 5, kNoId},
                                            {kMask, 7, kNoId},
                                            {kOther, 5, kNoId}});
  ASSERT_EQ(setxattr(folder.c_str(), "system.posix_acl_default", inherited.data(), inherited.size(), 0),
            0);
  const std::string plain = folder + "/plain.txt";
  ASSERT_TRUE(TestFolder::WriteBytes(plain, kOld));
  removexattr(plain.c_str(), "system.posix_acl_access");
  ASSERT_EQ(chmod(plain.c_str(), 0600), 0);
  ASSERT_EQ(AttributesOf(plain), (std::map<std::string, std::string>{}));
  EXPECT_EQ(ReplaceWith(plain, kNew), 0u);
  EXPECT_EQ(AttributesOf(plain), (std::map<std::string, std::string>{}));
  ASSERT_EQ(stat(plain.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// A folder of mode 0555 with a file that may be written: the new bytes go
// into the file, whose copy is made in the system's temporary folder, and
// that copy is gone afterwards; a new file cannot be made there, and the
// failure names the folder. That temporary folder is everyone's, and the
// copy's name can be guessed: a link put there under it is never followed
// (the save fails instead of writing the old bytes where it leads), and the
// copy is the user's alone while it is there. Run as a user without root's
// power over permissions.
TEST_F(TFileReplacementTest, AFolderOfMode0555TakesTheBytesInPlaceAndNamesItselfForANewFile) {
  const std::string folder = dir_.Path("read-only");
  const std::string temporary = dir_.Path("tmp");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(temporary.c_str(), 0777), 0);
  ASSERT_EQ(chmod(temporary.c_str(), 0777), 0);
  const std::string path = folder + "/target.txt";
  ASSERT_TRUE(TestFolder::WriteBytes(path, kOld));
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  const std::string victim = temporary + "/victim";
  ASSERT_TRUE(TestFolder::WriteBytes(victim, kOld));
  ASSERT_EQ(chmod(victim.c_str(), 0666), 0);
  const auto save = [&] {
    setenv("TMPDIR", temporary.c_str(), 1);
    const std::string guessed = temporary + "/.target.txt." + std::to_string(getpid()) + ".copy";
    if (symlink(victim.c_str(), guessed.c_str()) != 0) return false;
    TFileReplacement lured(path);
    const bool kept_off = lured.Hold() == 0 && lured.Create() != 0 && lured.FailedPath() == guessed;
    lured.Abandon();
    unlink(guessed.c_str());
    // The copy while the new bytes are written: its owner's alone.
    TFileReplacement file(path);
    struct stat copy {};
    const std::string copied = temporary + "/.target.txt." + std::to_string(getpid()) + ".old";
    const bool private_copy = file.Hold() == 0 && file.Create() == 0 &&
                              stat(copied.c_str(), &copy) == 0 && (copy.st_mode & 0777) == 0600;
    file.Abandon();
    const bool kept = ReplaceWith(path, kNew) == 0 && TestFolder::ReadBytes(path) == kNew;
    TFileReplacement other(folder + "/new.txt");
    const bool refused = other.Hold() == 0 && other.Create() != 0 && other.FailedPath() == folder;
    return kept_off && private_copy && kept && refused && TestFolder::ReadBytes(victim) == kOld;
  };
  if (geteuid() == 0) {
    ExpectAsUser(65534, 65534, {}, save);
  } else {
    EXPECT_TRUE(save());
  }
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(TestFolder::ReadBytes(path), kNew);
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"target.txt"});
  EXPECT_EQ(NamesIn(temporary), std::vector<std::string>{"victim"});
  EXPECT_EQ(TestFolder::ReadBytes(victim), kOld);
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
