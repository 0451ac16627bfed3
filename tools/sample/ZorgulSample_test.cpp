// The sample maker as a program: its files are those of the maker itself, and
// its usage errors end with status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

#include "app/Version.h"
#include "core/TString.h"
#include "stream/TStreamFile.h"
#include "testing/ChildProcess.h"
#include "testing/TestFolder.h"
#include "tools/sample/SampleDirectory.h"
#include "tools/terminal/SystemPath.h"

namespace {

const std::string kProgram = ZORGUL_SAMPLE_BINARY;

// The folder itself, without the separator that Path adds.
std::string RootOf(const TestFolder& folder) {
  std::string path = folder.Path("");
  path.pop_back();
  return path;
}

// The names in a folder, sorted.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(ZorgulSampleTest, WritesTheMakersFilesIntoANewFolder) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  // 2024-03-09 12:00:00 UTC.
  const ChildResult run = RunChild(kProgram, {"--records", "3000", "--seed=5", folder.Path("x/y")}, "",
                                   {"SOURCE_DATE_EPOCH=1709985600"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");

  SampleOptions options;
  options.records = 3000;
  options.seed = 5;
  options.date = SampleDate{2024, 3, 9};
  const std::optional<std::string> error = WriteSampleDirectory(folder.Path("z"), options);
  ASSERT_FALSE(error) << error.value_or("");
  for (const char* file : {"phone.dbf", "streets.bin"}) {
    SCOPED_TRACE(file);
    const std::vector<std::uint8_t> made = TestFolder::ReadBytes(folder.Path("x/y/") + file);
    EXPECT_FALSE(made.empty());
    EXPECT_EQ(made, TestFolder::ReadBytes(folder.Path("z/") + file));
  }
}

// The lines after the version, in the form of the GNU tools.
const std::string kCopyright =
    "Copyright (C) 2026 The Зоргуль developers\n"
    "License MIT: <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

TEST(ZorgulSampleTest, HelpAndUsageErrors) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  // A file where a folder would have to be made: no system makes that one.
  ASSERT_TRUE(TestFolder::WriteBytes(folder.Path("plain"), {'x'}));
  const std::string unmade = folder.Path("plain/dir");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    int status;
    std::string in;  // in standard output for status 0, in standard error otherwise
  };
  const Case cases[] = {
      {"help", {"--help"}, {}, 0, "Usage: zorgul-sample"},
      {"no folder", {"--records", "10"}, {}, 2, "DIR is missing"},
      {"two folders", {folder.Path("a"), folder.Path("b")}, {}, 2, "one folder"},
      {"a records count that is not a number",
       {"--records", "many", folder.Path("a")},
       {},
       2,
       "--records wants a number"},
      {"a negative records count", {"--records", "-5", folder.Path("a")}, {}, 2, "--records"},
      {"too many records", {"--records", "50000001", folder.Path("a")}, {}, 2, "--records"},
      {"a seed that is not a number", {"--seed", "x1", folder.Path("a")}, {}, 2, "--seed"},
      {"a missing value", {folder.Path("a"), "--seed"}, {}, 2, "option --seed wants a value"},
      {"a missing records count",
       {folder.Path("a"), "--records"},
       {},
       2,
       "option --records wants a value"},
      {"an unknown option", {"--colour", folder.Path("a")}, {}, 2, "unknown option --colour"},
      {"an unknown short option in a cluster",
       {"-xh", folder.Path("a")},
       {},
       2,
       "zorgul-sample: unknown option -x\n"},
      {"an unknown short option", {folder.Path("a"), "-r", "5"}, {}, 2, "unknown option -r\n"},
      {"help in a cluster before an unknown option", {"-hx"}, {}, 0, "Usage: zorgul-sample"},
      {"version", {"--version"}, {}, 0, "zorgul-sample (Зоргуль) " ZORGUL_VERSION "\n" + kCopyright},
      {"version, short",
       {"-V", folder.Path("a")},
       {},
       0,
       "zorgul-sample (Зоргуль) " ZORGUL_VERSION "\n" + kCopyright},
      {"a bad SOURCE_DATE_EPOCH",
       {folder.Path("a")},
       {"SOURCE_DATE_EPOCH=yesterday"},
       2,
       "SOURCE_DATE_EPOCH"},
      {"a folder that cannot be made",
       {"--records", "1", unmade},
       {},
       2,
       SystemPath(unmade) + ": cannot be made"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The English texts, also where the system's language is another.
    std::vector<std::string> env = {"LC_ALL=C.UTF-8"};
    env.insert(env.end(), c.env.begin(), c.env.end());
    const ChildResult run = RunChild(kProgram, c.args, "", env);
    EXPECT_EQ(run.status, c.status);
    const std::string& text = c.status == 0 ? run.out : run.err;
    EXPECT_NE(text.find(c.in), std::string::npos) << text;
    if (c.status != 0) {
      EXPECT_EQ(run.out, "");
      // The message names the option, not the program.
      EXPECT_EQ(run.err.find(kProgram), std::string::npos) << run.err;
    }
  }
  // None of the refused runs made anything.
  EXPECT_TRUE(TestFolder::ReadBytes(folder.Path("a/phone.dbf")).empty());
}

TEST(ZorgulSampleTest, HelpDescribesTheTablesFields) {
  const ChildResult run = RunChild(kProgram, {"--help"}, "", {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Writes a sample telephone directory of a made-up city into DIR (made when\n"
                         "missing): phone.dbf, a dBase III table of five character fields (phone,\n"
                         "surname with initials, street, house, flat) in Windows-1251, and\n"
                         "streets.bin, the city's street names for the street box.\n"),
            std::string::npos)
      << run.out;
  // Windows says that the folder's name comes whole, as the system gives it
  // in UTF-16, whatever the console's code page; read across its line breaks.
  std::string read;
  for (const char c : run.out) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank || (!read.empty() && read.back() != ' ')) read += blank ? ' ' : c;
  }
  const std::string arguments =
      "DIR is taken as Windows gives it, in UTF-16, so that a folder's name in any letters arrives "
      "whole whatever the console's code page.";
  // Windows has no manual pages, and the date's variable is a build
  // machine's: the usage ends with the table's date.
#ifdef _WIN32
  EXPECT_NE(read.find(arguments), std::string::npos) << run.out;
  EXPECT_EQ(read.find("SOURCE_DATE_EPOCH"), std::string::npos) << run.out;
  const std::string last = "\nThe table's date of last update is today's.\n";
#else
  EXPECT_EQ(read.find("UTF-16"), std::string::npos) << run.out;
  EXPECT_NE(read.find("SOURCE_DATE_EPOCH (seconds since 1970, UTC)"), std::string::npos) << run.out;
  // It ends with where the manual is.
  const std::string last = "\nThe manual: man zorgul-sample\n";
#endif
  EXPECT_EQ(read.find("man zorgul-sample") == std::string::npos, last.find("man") == std::string::npos);
  ASSERT_GE(run.out.size(), last.size());
  EXPECT_EQ(run.out.substr(run.out.size() - last.size()), last);
}

// A folder that holds a directory already (a real one, as a person keeps it)
// is never replaced unless --force says so: the run is refused before
// anything is written, with a message that names the folder and what it
// holds, and the files stay as they were; nothing else is made beside them.
TEST(ZorgulSampleTest, AFolderThatHoldsADirectoryIsReplacedOnlyWithForce) {
  struct Case {
    const char* name;
    std::vector<std::string> present;
    std::string holds;  // what the message says the folder holds
  };
  const Case cases[] = {
      {"a table", {"phone.dbf"}, "phone.dbf"},
      {"a street file", {"streets.bin"}, "streets.bin"},
      {"both", {"phone.dbf", "streets.bin"}, "phone.dbf and streets.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    // 20,497 bytes: a small city's real table, as far as the maker can tell.
    std::vector<std::uint8_t> kept(20497, 'k');
    for (const std::string& name : c.present)
      ASSERT_TRUE(TestFolder::WriteBytes(folder.Path(name), kept));

    const ChildResult run =
        RunChild(kProgram, {"--records", "100", RootOf(folder)}, "", {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zorgul-sample: " + SystemPath(RootOf(folder)) + ": holds " + c.holds +
                           " already; --force replaces the directory with a made-up one\n");
    for (const std::string& name : c.present) EXPECT_EQ(TestFolder::ReadBytes(folder.Path(name)), kept);
    EXPECT_EQ(NamesIn(RootOf(folder)).size(), c.present.size());

    // --force replaces what is there with the sample's two files.
    const ChildResult forced = RunChild(kProgram, {"--force", "--records", "100", RootOf(folder)});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.err, "");
    EXPECT_EQ(NamesIn(RootOf(folder)), (std::vector<std::string>{"phone.dbf", "streets.bin"}));
    EXPECT_EQ(TestFolder::ReadBytes(folder.Path("phone.dbf")).size(), 194u + 100u * 79u);
  }
}

#ifdef _WIN32
// Holds path as another program may on Windows: open, sharing it with any
// other open, and its bytes locked (LockFileEx), until Release. This process
// is another program to the maker.
class RecordLockHolder {
 public:
  explicit RecordLockHolder(const std::string& path) {
    const std::wstring wide = TestFolder::Utf8Path(path).wstring();
    file_ = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          0, nullptr);
    OVERLAPPED whole{};
    holding_ = file_ != INVALID_HANDLE_VALUE &&
               ::LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                            MAXDWORD, &whole);
  }
  ~RecordLockHolder() { Release(); }
  bool Holding() const { return holding_; }
  void Release() {
    if (file_ == INVALID_HANDLE_VALUE) return;
    ::CloseHandle(file_);  // the lock goes with the handle
    file_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  bool holding_ = false;
};
#else
// Holds path in a child process with a POSIX record lock over the whole file
// (as database and office programs hold theirs) until Release. The child is
// this test program again, which takes the lock before any test runs when
// ZORGUL_SAMPLE_LOCK names the file, says 'y' (or 'n') on its standard
// output and keeps the lock until its standard input ends.
class RecordLockHolder {
 public:
  explicit RecordLockHolder(const std::string& path) : child_(ThisProgram(), {}, Options(path)) {
    holding_ = child_.Started() && child_.ReadOutputByte() == 'y';
  }
  bool Holding() const { return holding_; }
  void Release() { child_.Wait(); }

  static int HoldLocked(const char* path) {
    const int fd = open(path, O_RDWR);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const char state = fd >= 0 && fcntl(fd, F_SETLK, &whole) == 0 ? 'y' : 'n';
    if (write(STDOUT_FILENO, &state, 1) != 1) return 2;
    char rest = 0;
    while (read(STDIN_FILENO, &rest, 1) == 1) {
    }
    return 0;
  }

 private:
  static ChildOptions Options(const std::string& path) {
    ChildOptions options;
    options.env = {"ZORGUL_SAMPLE_LOCK=" + path};
    options.input_pipe = true;
    options.output_pipe = true;
    return options;
  }
  ChildProcess child_;
  bool holding_ = false;
};

[[maybe_unused]] const bool kLockHolderRan = [] {
  if (const char* path = std::getenv("ZORGUL_SAMPLE_LOCK")) _exit(RecordLockHolder::HoldLocked(path));
  return false;
}();
#endif

TEST(ZorgulSampleTest, AFileHeldByAnotherProgramIsRefusedAndLeftWhole) {
  // A running window holds its table (and a reader its street file) through
  // the file stream's lock, and other programs through record locks of their
  // own; the maker must not replace or empty either.
  for (const bool record_lock : {false, true}) {
    for (const char* held : {"phone.dbf", "streets.bin"}) {
      SCOPED_TRACE(std::string(held) +
                   (record_lock ? ", a record lock in another program" : ", the stream"));
      TestFolder folder;
      ASSERT_TRUE(folder.Ok());
      const std::string path = folder.Path(held);
      const std::vector<std::uint8_t> before = {'h', 'e', 'l', 'd', '\r', '\n', 0x1A};
      ASSERT_TRUE(TestFolder::WriteBytes(path, before));
      TStreamFile stream;
      std::unique_ptr<RecordLockHolder> other;
      if (record_lock) {
        other = std::make_unique<RecordLockHolder>(path);
        ASSERT_TRUE(other->Holding());
      } else {
        ASSERT_EQ(stream.OpenRead(TString(path.c_str())), 0u);
      }

      const ChildResult run =
          RunChild(kProgram, {"--force", "--records", "100", RootOf(folder)}, "", {"LC_ALL=C.UTF-8"});
      EXPECT_NE(run.status, 0);
      EXPECT_EQ(run.out, "");
      EXPECT_NE(run.err.find(SystemPath(path) + ": cannot be replaced: it is held by another program"),
                std::string::npos)
          << run.err;
      stream.Close();
      if (other) other->Release();
      EXPECT_EQ(TestFolder::ReadBytes(path), before);
      EXPECT_EQ(NamesIn(RootOf(folder)), std::vector<std::string>{held});

      // Once free, the same run replaces it.
      const ChildResult free = RunChild(kProgram, {"--force", "--records", "100", RootOf(folder)});
      EXPECT_EQ(free.status, 0) << free.err;
      EXPECT_NE(TestFolder::ReadBytes(path), before);
    }
  }
}

// A run killed midway (no handler of its own runs, as when the machine goes
// down) leaves the old files whole; what it had written stays beside them
// under its temporary name, and the next run clears it.
TEST(ZorgulSampleTest, AKilledRunLeavesTheOldFilesAndTheNextRunClearsWhatItLeft) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  const ChildResult old = RunChild(kProgram, {"--records", "100", RootOf(folder)});
  ASSERT_EQ(old.status, 0) << old.err;
  const std::vector<std::uint8_t> table = TestFolder::ReadBytes(folder.Path("phone.dbf"));
  const std::vector<std::uint8_t> streets = TestFolder::ReadBytes(folder.Path("streets.bin"));

  // 5 million records take far longer to write than the second it is given.
  ChildOptions killed_soon;
  killed_soon.seconds = 1;
  const ChildResult run =
      RunChild(kProgram, {"--force", "--records", "5000000", RootOf(folder)}, killed_soon);
  EXPECT_TRUE(run.killed);
  EXPECT_TRUE(TestFolder::ReadBytes(folder.Path("phone.dbf")) == table);
  EXPECT_TRUE(TestFolder::ReadBytes(folder.Path("streets.bin")) == streets);
  for (const std::string& name : NamesIn(RootOf(folder))) {
    EXPECT_TRUE(name == "phone.dbf" || name == "streets.bin" || name.rfind(".phone.dbf.", 0) == 0)
        << name;
  }

  const ChildResult again = RunChild(kProgram, {"--force", "--records", "100", RootOf(folder)});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(NamesIn(RootOf(folder)), (std::vector<std::string>{"phone.dbf", "streets.bin"}));
}

#ifndef _WIN32
// A run that fails midway (a full disk, here a limit on the size of the files
// the maker may write) leaves the old directory whole: the new files are
// written beside the old ones and replace them only when complete, and what
// the failed run wrote is gone. The limit's signal does not end the maker,
// whether its starter has it ignored or not.
TEST(ZorgulSampleTest, ARunThatFailsMidwayLeavesTheOldFilesWhole) {
  for (const bool ignored_by_the_starter : {true, false}) {
    SCOPED_TRACE(ignored_by_the_starter ? "the limit's signal ignored by the starter"
                                        : "the limit's signal as it comes");
    TestFolder folder;
    ASSERT_TRUE(folder.Ok());
    const ChildResult old = RunChild(kProgram, {"--records", "3000", RootOf(folder)});
    ASSERT_EQ(old.status, 0) << old.err;
    const std::vector<std::uint8_t> table = TestFolder::ReadBytes(folder.Path("phone.dbf"));
    const std::vector<std::uint8_t> streets = TestFolder::ReadBytes(folder.Path("streets.bin"));

    ChildOptions options;
    options.file_size_limit = 1 << 20;  // far below the new table's 15 MB
    if (ignored_by_the_starter) options.ignored_signals = {SIGXFSZ};
    const ChildResult run =
        RunChild(kProgram, {"--force", "--records", "200000", "--seed", "9", RootOf(folder)}, options);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "zorgul-sample: " + folder.Path("phone.dbf") + ": cannot be written: File too large\n");
    EXPECT_EQ(NamesIn(RootOf(folder)), (std::vector<std::string>{"phone.dbf", "streets.bin"}));
    EXPECT_TRUE(TestFolder::ReadBytes(folder.Path("phone.dbf")) == table);
    EXPECT_TRUE(TestFolder::ReadBytes(folder.Path("streets.bin")) == streets);

    // The next run replaces both and leaves nothing else behind.
    const ChildResult again = RunChild(kProgram, {"--force", "--records", "5000", RootOf(folder)});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(NamesIn(RootOf(folder)), (std::vector<std::string>{"phone.dbf", "streets.bin"}));
    EXPECT_EQ(TestFolder::ReadBytes(folder.Path("phone.dbf")).size(), 194u + 5000u * 79u);
  }
}

// Ctrl-C in the middle of a large table: the old files stay, and the part of
// the new table already written does not stay behind on the disk.
TEST(ZorgulSampleTest, AnInterruptedRunRemovesWhatItWrote) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  const ChildResult old = RunChild(kProgram, {"--records", "100", RootOf(folder)});
  ASSERT_EQ(old.status, 0) << old.err;
  const std::vector<std::uint8_t> table = TestFolder::ReadBytes(folder.Path("phone.dbf"));

  ChildProcess child(kProgram, {"--force", "--records", "5000000", RootOf(folder)});
  ASSERT_TRUE(child.Started()) << child.Wait().err;
  // Interrupted as soon as the new table has begun (5 million records take
  // far longer to write than this takes to see it).
  bool begun = false;
  for (int waited = 0; waited < 20000 && !begun; ++waited) {
    for (const std::string& name : NamesIn(RootOf(folder))) begun |= name.rfind(".phone.dbf.", 0) == 0;
    if (!begun) usleep(1000);
  }
  EXPECT_TRUE(begun);
  EXPECT_TRUE(child.Signal(SIGINT));
  const ChildResult run = child.Wait();
  EXPECT_EQ(run.signal, SIGINT) << run.status << " " << run.err;
  EXPECT_EQ(NamesIn(RootOf(folder)), (std::vector<std::string>{"phone.dbf", "streets.bin"}));
  EXPECT_TRUE(TestFolder::ReadBytes(folder.Path("phone.dbf")) == table);
}
#endif
