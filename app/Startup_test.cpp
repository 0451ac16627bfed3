// The start of the program in a child process: each start-up failure shows
// its one box (caption "Фатальная ошибка") and ends the process with exit code
// 1 before any window is shown; a normal run ends with exit code 0.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "app/CDirectoryApp.h"
#include "app/CDirectoryDlg.h"
#include "app/CommandLineAnswer.h"
#include "app/testing/DirectoryFixture.h"
#include "stream/TStreamFile.h"
#include "testing/ChildProcess.h"
#include "testing/TestFolder.h"
#include "win/CWinApp.h"
#include "win/RunningWindow.h"
#include "win/WinHooks.h"
#include "win/WindowLayer.h"
#include "win/testing/WindowDriver.h"

namespace {

// Text that spans any lines in an expected output: what the toolkit may
// write there on its own. (GoogleTest's simple expressions on Windows have
// neither groups nor brackets; the Windows layer writes nothing there but
// the line end.)
#ifdef _WIN32
const char kAnyLines[] = "\\s*";
#else
const char kAnyLines[] = "\n(.|\n)*";
#endif

// The entries of the main window's street box, or -1 when there is no main
// window yet.
int StreetEntries() {
  CWinApp* app = AfxGetApp();
  auto* dialog = app != nullptr ? static_cast<CDirectoryDlg*>(app->m_pMainWnd) : nullptr;
  return dialog != nullptr ? dialog->m_Street.GetCount() : -1;
}

// Leaves the working folder (for the system's temporary folder) and removes
// it.
void LeaveAndRemove(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::current_path(std::filesystem::temp_directory_path(ignored), ignored);
  std::filesystem::remove_all(TestFolder::Utf8Path(folder), ignored);
}

// Runs the application as the program's main does, in the current folder.
// Each box is answered with OK and described on standard error (its caption,
// text, whether it has an owner, how many windows are visible); the working
// folder is removed before the child ends, since no destructor of the child
// runs after ExitProcess.
[[noreturn]] void RunApplication(const std::string& folder) {
  SetMessageBoxHook([folder](const MessageBoxCall& call) {
    std::fprintf(stderr, "[streets %d]\n[box %s | %s | owner %d | visible %d]\n", StreetEntries(),
                 call.caption.c_str(), call.text.c_str(), call.hasOwner ? 1 : 0,
                 WindowDriver::VisibleWindows());
    std::fflush(stderr);
    LeaveAndRemove(folder);
    return IDOK;
  });
  // What the program's main does once the toolkit exists: the application
  // object runs, and its return ends the process with code 0.
  int code = 0;
  {
    CDirectoryApp application;
    code = AfxRunApplication();
  }
  LeaveAndRemove(folder);
  std::exit(code);
}

void WriteGoodTable() {
  DbfWriter table = DirectoryTable();
  table.Add({"12345", Cp1251("Иванов И.И."), Cp1251("Ленина"), "1", "2"});
  ASSERT_TRUE(table.WriteTo("phone.dbf"));
}

void WriteStreets() { ASSERT_TRUE(WriteBytes("streets.bin", Cp1251("Ленина") + '\0')); }

// The box gives the reason of the failure on its second line, in the words
// of the line on standard error, the file's name first: a window started
// from a menu has no standard error to read.
TEST(StartupDeathTest, EachFailureShowsItsBoxWithItsReasonAndExitsWithCode1) {
  // The system's words for a missing file depend on the locale: one line of
  // any text. (GoogleTest's simple expressions on Windows have no brackets;
  // their dot holds no line end.)
#ifdef _WIN32
  const std::string systemWords = ".+";
#else
  const std::string systemWords = "[^\n]+";
#endif
  const std::string tableBox = R"(Ошибка базы phone\.dbf)";
  const std::string misfit =
      R"(phone\.dbf: does not fit the directory's five character fields \(phone, name, street, house, flat\): )";
  struct Case {
    const char* what;
    std::function<void()> makeFiles;
    std::string box;     // the box's first line
    std::string reason;  // its second line
    int owner;           // whether the main window owns the box
  };
  const Case cases[] = {
      {"no table", [] { WriteStreets(); }, tableBox, "phone\\.dbf: cannot be opened: " + systemWords, 0},
      {"a damaged table",
       [] {
         ASSERT_TRUE(WriteBytes("phone.dbf", std::string("\x03\x66\x01\x01\xFF\xFF", 6)));
         WriteStreets();
       },
       tableBox,
       R"(phone\.dbf: is damaged: it ends after 6 bytes, before the 32 bytes of a dBase III header)", 0},
      {"a table with six fields",
       [] {
         DbfWriter table({{"PHONE", 'C', 8},
                          {"NAME", 'C', 20},
                          {"STREET", 'C', 20},
                          {"HOUSE", 'C', 4},
                          {"FLAT", 'C', 4},
                          {"EXTRA", 'C', 4}});
         table.Add({"1", "a", "b", "c", "d", "e"});
         ASSERT_TRUE(table.WriteTo("phone.dbf"));
         WriteStreets();
       },
       tableBox, misfit + "it has 6 fields", 0},
      {"a table with a numeric field",
       [] {
         DbfWriter table({{"PHONE", 'N', 8},
                          {"NAME", 'C', 20},
                          {"STREET", 'C', 20},
                          {"HOUSE", 'C', 4},
                          {"FLAT", 'C', 4}});
         table.Add({"1", "a", "b", "c", "d"});
         ASSERT_TRUE(table.WriteTo("phone.dbf"));
         WriteStreets();
       },
       tableBox, misfit + R"(field 1 \(PHONE\) is of type 'N', not a character field)", 0},
      // The table is tested first: with neither file, only its box appears.
      {"no files at all", [] {}, tableBox, "phone\\.dbf: cannot be opened: " + systemWords, 0},
      // The main window exists (it owns the box) but is never shown.
      {"no street file", [] { WriteGoodTable(); }, R"(Немогу открыть файл streets\.bin)",
       "streets\\.bin: cannot be opened: " + systemWords, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkingFolder folder;
    ASSERT_TRUE(folder.Ok());
    ASSERT_NO_FATAL_FAILURE(c.makeFiles());
    EXPECT_EXIT(RunApplication(folder.Root()), testing::ExitedWithCode(1),
                R"(\[box Фатальная ошибка \| )" + c.box + "\n" + c.reason + R"( \| owner )" +
                    std::to_string(c.owner) + R"( \| visible 0\])");
  }
}

// The window holds its table alone, so it does not start while a lookup
// reads the table (holding it shared, as zorgul-find does); its box says
// why.
TEST(StartupDeathTest, ATableThatALookupReadsIsRefused) {
  WorkingFolder folder;
  ASSERT_TRUE(folder.Ok());
  ASSERT_NO_FATAL_FAILURE(WriteGoodTable());
  ASSERT_NO_FATAL_FAILURE(WriteStreets());
  TStreamFile lookup;
  ASSERT_EQ(lookup.OpenShared(TString("phone.dbf")), 0u);
  EXPECT_EXIT(RunApplication(folder.Root()), testing::ExitedWithCode(1),
              R"(\[box Фатальная ошибка \| Ошибка базы phone\.dbf)"
              "\n"
              R"(phone\.dbf: cannot be opened: it is held by another program \| owner 0 \| visible 0\])");
}

TEST(StartupDeathTest, StreetFileOf4GiBIsRefused) {
  WorkingFolder folder;
  ASSERT_TRUE(folder.Ok());
  ASSERT_NO_FATAL_FAILURE(WriteGoodTable());
  // A sparse file: 4 GiB long, no block written.
  ASSERT_TRUE(WriteBytes("streets.bin", ""));
  std::error_code error;
  std::filesystem::resize_file("streets.bin", std::uintmax_t{1} << 32, error);
  const bool grown = !error;
  if (!grown) GTEST_SKIP() << "the file system holds no 4 GiB file";
  EXPECT_EXIT(
      RunApplication(folder.Root()), testing::ExitedWithCode(1),
      R"(\[box Фатальная ошибка \| Слишком большой файл streets\.bin)"
      "\n"
      R"(streets\.bin: is 4294967296 bytes long; a street file holds at most 1048576 \| owner 1 \| )"
      R"(visible 0\])");
}

// Street names of a city, Windows-1251, each followed by its NUL, with an
// empty entry now and then, filled up to exactly size bytes; count is the
// number of entries the file gives.
std::string StreetFileOf(std::size_t size, int& count) {
  std::string bytes;
  count = 0;
  for (int i = 0;; ++i) {
    std::string name = i % 50 == 7 ? "" : Cp1251("Улица ") + std::to_string(i);
    if (bytes.size() + name.size() + 1 + 40 > size) {
      // The last name takes what is left, so that the file ends in a NUL.
      name.assign(size - bytes.size() - 1, 'a');
      bytes += name + '\0';
      ++count;
      return bytes;
    }
    bytes += name + '\0';
    ++count;
  }
}

// Runs the application as RunApplication does; once the main window is shown,
// hands it to the user.
[[noreturn]] void RunApplicationWithUser(const std::string& folder,
                                         const std::function<void(CWnd& window)>& onShown) {
  std::function<void()> user = [&] {
    CWinApp* app = AfxGetApp();
    CWnd* window = app ? app->m_pMainWnd : nullptr;
    if (window == nullptr || !WindowDriver::IsVisible(*window)) {
      WindowDriver::RunLater(10, user);
      return;
    }
    onShown(*window);
  };
  WindowDriver::RunLater(10, user);
  RunApplication(folder);
}

// Runs the application; once the main window is shown, reports it with its
// title and the entries of its street box and closes it.
[[noreturn]] void RunApplicationAndClose(const std::string& folder) {
  RunApplicationWithUser(folder, [](CWnd& window) {
    char title[256];
    window.GetWindowText(title, sizeof title);
    std::fprintf(stderr, "[shown «%s» with %d streets]\n", title, StreetEntries());
    WindowDriver::Close(window);
  });
}

// A street file can be anything, also megabytes of NULs, each of which would
// be one entry of the street box: files larger than a city's street list are
// refused before any entry is added, files up to that size are shown whole.
TEST(StartupDeathTest, StreetFileOfUpTo1MiBIsShownAndALargerOneRefused) {
  constexpr std::size_t kMiB = 1 << 20;
  {
    SCOPED_TRACE("1 MiB + 1 byte");
    WorkingFolder folder;
    ASSERT_TRUE(folder.Ok());
    ASSERT_NO_FATAL_FAILURE(WriteGoodTable());
    ASSERT_TRUE(WriteBytes("streets.bin", std::string(kMiB + 1, '\0')));
    EXPECT_EXIT(RunApplicationAndClose(folder.Root()), testing::ExitedWithCode(1),
                R"(\[streets 0\]
\[box Фатальная ошибка \| Слишком большой файл streets\.bin
streets\.bin: is 1048577 bytes long; a street file holds at most 1048576 \| owner 1 \| visible 0\])");
  }
  {
    SCOPED_TRACE("exactly 1 MiB");
    WorkingFolder folder;
    ASSERT_TRUE(folder.Ok());
    ASSERT_NO_FATAL_FAILURE(WriteGoodTable());
    int count = 0;
    const std::string streets = StreetFileOf(kMiB, count);
    ASSERT_EQ(streets.size(), kMiB);
    ASSERT_TRUE(WriteBytes("streets.bin", streets));
    EXPECT_EXIT(RunApplicationAndClose(folder.Root()), testing::ExitedWithCode(0),
                "\\[shown «Зоргуль» with " + std::to_string(count) + " streets\\]");
  }
}

// A table cut short (an interrupted copy, a full disk) opens as it is, and
// its search ends where the file ends; the window says on standard error how
// many of the records that its header counts the file holds, and so does its
// title, where a user who started it from a menu sees it.
TEST(StartupDeathTest, ACutTableIsShownWithAWarningInTheTitleAndOnStandardError) {
  WorkingFolder folder;
  ASSERT_TRUE(folder.Ok());
  DbfWriter table = DirectoryTable();
  for (int i = 0; i < 5; ++i) table.Add({std::to_string(100 + i), "A", "B", "1", "2"});
  table.SetEndByte(false);
  const std::vector<std::uint8_t> bytes = table.Bytes();
  const std::size_t recordBytes =
      1 + kPhoneFieldWidth + kSurnameWidth + kStreetWidth + kHouseWidth + kFlatWidth;
  // Three whole records and a part of the fourth.
  ASSERT_TRUE(WriteBytes("phone.dbf", std::string(bytes.begin(), bytes.end() - recordBytes - 10)));
  ASSERT_NO_FATAL_FAILURE(WriteStreets());
  EXPECT_EXIT(
      RunApplicationAndClose(folder.Root()), testing::ExitedWithCode(0),
      std::string("warning: phone\\.dbf: holds only 3 of the 5 records that its header counts; the "
                  "rest are missing, and no search finds them") +
          kAnyLines + "\\[shown «Зоргуль — неполная база: 3 из 5 записей» with 1 streets\\]");
}

TEST(StartupDeathTest, FailureIsAlsoWrittenToStandardError) {
  WorkingFolder folder;
  ASSERT_TRUE(folder.Ok());
  EXPECT_EXIT(RunApplication(folder.Root()), testing::ExitedWithCode(1),
              "Фатальная ошибка: Ошибка базы phone\\.dbf\r?\nphone\\.dbf: cannot be opened: ");
}

TEST(StartupDeathTest, NormalEndExitsWithCode0) {
  struct Case {
    const char* what;
    std::function<void(CWnd& window)> end;
  };
  const Case cases[] = {
      {"Выход", [](CWnd& window) { WindowDriver::Click(*window.GetDlgItem(IDOK)); }},
      {"Esc",
       [](CWnd& window) {
         WindowDriver::PressKey(*window.GetDlgItem(IDC_PHONE), WindowDriver::Key::Escape);
       }},
      {"close box", [](CWnd& window) { WindowDriver::Close(window); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkingFolder folder;
    ASSERT_TRUE(folder.Ok());
    ASSERT_NO_FATAL_FAILURE(WriteGoodTable());
    ASSERT_NO_FATAL_FAILURE(WriteStreets());
    EXPECT_EXIT(
        {
          // Once the main window is shown, the user ends it; it reports
          // itself first, so the test sees that it was shown.
          RunApplicationWithUser(folder.Root(), [&c](CWnd& window) {
            char title[64];
            window.GetWindowText(title, sizeof title);
            std::fprintf(stderr, "[shown %s]\n", title);
            c.end(window);
          });
        },
        testing::ExitedWithCode(0), R"(\[shown Зоргуль\])");
  }
}

// The program itself, started in a folder without a table: its one box
// appears (written to standard error, with the reason that its second line
// gives) before any window. The real box then waits for a person, so the
// test ends the program it started once the reason has come.
TEST(StartupTest, ProgramReportsAMissingTableOnStandardError) {
  WorkingFolder folder;
  ASSERT_TRUE(folder.Ok());
  const std::string box = "Фатальная ошибка: Ошибка базы phone.dbf";
  const std::string reason = "phone.dbf: cannot be opened: ";
  // Up to 20 s for the window system to start; the lines come long before.
  ChildOptions options;
  options.cwd = folder.Root();
  options.until = reason;
  options.seconds = 20;
  const ChildResult run = RunChild(ZORGUL_BINARY, {}, options);
  const std::size_t at = run.err.find(box);
  ASSERT_NE(at, std::string::npos) << run.err;
  EXPECT_NE(run.err.find(reason, at), std::string::npos) << run.err;
}

// --version and --help are answered on standard output, with status 0, in
// a folder without a table and without a display: neither the table nor the
// toolkit is opened, and no box appears. (On Windows the output caught in a
// file gets the bytes of the UTF-8 text.)
TEST(StartupTest, VersionAndHelpAreWrittenWithoutATableOrADisplay) {
  const std::vector<std::vector<std::string>> commands = {{"--version"}, {"--help"}, {"-V"}};
  for (const std::vector<std::string>& arguments : commands) {
    SCOPED_TRACE(arguments[0]);
    WorkingFolder folder;
    ASSERT_TRUE(folder.Ok());
    ChildOptions options;
    options.cwd = folder.Root();
    options.env = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=xcb"};
    options.seconds = 20;
    const ChildResult run = RunChild(ZORGUL_BINARY, arguments, options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, CommandLineAnswer(arguments).value_or("(none)"));
    EXPECT_EQ(run.err, "");
  }
}

// One window per folder, with the program itself in two processes: started
// again in the folder of its open window, it brings that window to the front
// and ends with exit code 0, without a box (where the first window holds the
// table, the box would say the table cannot be used); started in another
// folder, it opens a window of its own there. (That the window comes to the
// front on a display is looked at by scripts/desktop-check.py and the Wine
// run of scripts/test-windows.sh.)
TEST(StartupTest, ASecondStartInTheFolderOfAnOpenWindowBringsItForward) {
  WorkingFolder first;
  ASSERT_TRUE(first.Ok());
  ASSERT_NO_FATAL_FAILURE(WriteGoodTable());
  ASSERT_NO_FATAL_FAILURE(WriteStreets());
  const std::string firstFolder = CanonicalCurrentFolder();
  ASSERT_FALSE(firstFolder.empty());
  WorkingFolder other;
  ASSERT_TRUE(other.Ok());
  ASSERT_NO_FATAL_FAILURE(WriteGoodTable());
  ASSERT_NO_FATAL_FAILURE(WriteStreets());
  const std::string brought = "it was brought to the front";
  const std::string box = "Ошибка";  // of every box's caption or text, as standard error echoes it

  ChildOptions windowOptions;
  windowOptions.cwd = first.Root();
  // Ended below; should it not end, once its time is over.
  windowOptions.seconds = 60;
  ChildProcess window(ZORGUL_BINARY, {}, windowOptions);
  ASSERT_TRUE(window.Started());
  // Until the first process has taken the folder, a start there would take
  // it instead (and the first would bring that one forward): the second
  // start waits until the folder's window answers as a later start is
  // answered. Up to 30 s for the window system under a loaded machine.
  const std::string name = RunningWindowName(firstFolder);
  RunningWindowAnswer answer = RunningWindowAnswer::kGone;
  for (int round = 0; round < 300 && answer != RunningWindowAnswer::kBroughtForward; ++round) {
    answer = AskRunningWindow(name, firstFolder);
    if (answer != RunningWindowAnswer::kBroughtForward)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(answer, RunningWindowAnswer::kBroughtForward);
  ChildOptions secondOptions;
  secondOptions.cwd = first.Root();
  secondOptions.seconds = 30;
  const ChildResult second = RunChild(ZORGUL_BINARY, {}, secondOptions);
  EXPECT_FALSE(second.killed) << second.err;
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.err.find(brought), std::string::npos) << second.err;
  EXPECT_EQ(second.err.find(box), std::string::npos) << second.err;

  // In another folder: a window of its own, which runs until it is ended.
  ChildOptions otherOptions;
  otherOptions.cwd = other.Root();
  otherOptions.seconds = 3;
  const ChildResult own = RunChild(ZORGUL_BINARY, {}, otherOptions);
  EXPECT_TRUE(own.killed) << own.err;
  EXPECT_EQ(own.err.find("brought to the front"), std::string::npos) << own.err;
  EXPECT_EQ(own.err.find(box), std::string::npos) << own.err;

  // The first window is ended: on Windows as its close box ends it (the
  // window that carries the folder's name, not another test's dialog of the
  // same caption), elsewhere by the signal of a session's end.
#ifdef _WIN32
  struct Search {
    std::wstring mark;
    HWND found = nullptr;
  } search{std::wstring(name.begin(), name.end())};  // the name is ASCII
  ::EnumWindows(
      [](HWND each, LPARAM data) -> BOOL {
        auto* wanted = reinterpret_cast<Search*>(data);
        if (::GetPropW(each, wanted->mark.c_str()) == nullptr) return TRUE;
        wanted->found = each;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  EXPECT_NE(search.found, nullptr);
  if (search.found != nullptr) ::PostMessageW(search.found, WM_CLOSE, 0, 0);
#else
  window.Signal(SIGTERM);
#endif
  const ChildResult firstRun = window.Wait();
  EXPECT_EQ(firstRun.err.find(box), std::string::npos) << firstRun.err;
}

#ifndef _WIN32
// Under a limit on the size of the files it writes, a save of a list larger
// than the limit fails as on a full disk: the window shows the save's box,
// says why on standard error and goes on; the old list keeps every byte and
// no temporary file stays. (The child makes its own folders, and looks at
// them itself.)
TEST(StartupDeathTest, AFileSizeLimitFailsTheSaveAndKeepsTheOldList) {
  EXPECT_EXIT(
      {
        WorkingFolder folder;
        DbfWriter table = DirectoryTable();
        for (int i = 0; i < 200; ++i)
          table.Add({std::to_string(10000 + i), "Name", "Street", "12", "34"});
        if (!folder.Ok() || !table.WriteTo("phone.dbf")) std::exit(3);
        WriteStreets();
        // The list goes to a folder of its own: the working folder goes with
        // the child's first box.
        const std::string lists = TestFolder::MakeFolder("zorgul_lists");
        const std::string path = lists + "/list.txt";
        if (lists.empty() || !WriteBytes(path, "the old list\r\n")) std::exit(3);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;  // far below the list's 200 lines
        setrlimit(RLIMIT_FSIZE, &limit);
        RunApplicationWithUser(folder.Root(), [lists, path](CWnd& window) {
          WindowDriver::PressKey(*window.GetDlgItem(IDC_NAME), WindowDriver::Key::Enter);
          SetFileDialogHook([path](const FileDialogCall&) { return std::optional<std::string>(path); });
          WindowDriver::Click(*window.GetDlgItem(IDC_SAVE));
          std::string names;
          for (const auto& entry : std::filesystem::directory_iterator(lists)) {
            names += " " + entry.path().filename().string();
          }
          std::fprintf(stderr, "[after the save: %s |%s]\n", ReadBytes(path).c_str(), names.c_str());
          std::error_code ignored;
          std::filesystem::remove_all(lists, ignored);
          WindowDriver::Close(window);
        });
      },
      testing::ExitedWithCode(0),
      std::string("/list\\.txt: File too large\n") +
          "(.|\n)*\\[box Ошибка \\| Немогу записать файл по адресу [^\n]*/list\\.txt \\| owner 1 \\| "
          "visible 1\\]" +
          "(.|\n)*\\[after the save: the old list\r\n \\| list\\.txt\\]");
}

// The program where the toolkit finds no display to show its window on (no
// X server named, one that is not there, a platform that does not exist):
// one line on standard error with the toolkit's own reason, and exit code 1,
// as every other start-up failure ends; never the toolkit's abort.
TEST(StartupTest, WithoutADisplayTheProgramSaysSoAndExitsWithCode1) {
  struct Case {
    const char* name;
    std::vector<std::string> env;
    const char* reason;  // a part of the toolkit's reason
  };
  const Case cases[] = {
      {"no display named",
       {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=xcb"},
       "could not connect to display"},
      {"a display that is not there",
       {"DISPLAY=:987", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=xcb"},
       "could not connect to display :987"},
      {"a platform that does not exist", {"QT_QPA_PLATFORM=nosuch"}, "nosuch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkingFolder folder;
    ASSERT_TRUE(folder.Ok());
    ChildOptions options;
    options.cwd = folder.Root();
    options.env = c.env;
    options.seconds = 20;
    const ChildResult run = RunChild(ZORGUL_BINARY, {}, options);
    EXPECT_FALSE(run.killed) << run.err;
    EXPECT_EQ(run.signal, 0) << run.err;
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("zorgul: no display: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Reinstalling"), std::string::npos) << run.err;
  }
}

// The program under a limit of open files too low for the toolkit (as
// "ulimit -n 8" sets it): it ends with exit code 1 and a line that names the
// cause, the system's EMFILE, before the toolkit starts; it neither blames a
// data file, nor aborts midway, nor waits on a box it cannot draw. (Below 6
// the sanitizers' own reports cannot be written, so the test starts there.)
TEST(StartupTest, TooFewFileDescriptorsEndTheProgramWithTheirCause) {
  for (const int limit : {6, 8, 12, 16}) {
    SCOPED_TRACE("ulimit -n " + std::to_string(limit));
    WorkingFolder folder;
    ASSERT_TRUE(folder.Ok());
    ASSERT_NO_FATAL_FAILURE(WriteGoodTable());
    ASSERT_NO_FATAL_FAILURE(WriteStreets());
    ChildOptions options;
    options.cwd = folder.Root();
    options.env = {"QT_QPA_PLATFORM=offscreen"};
    options.seconds = 15;
    const ChildResult run = RunChild(
        "/bin/sh", {"-c", "ulimit -n " + std::to_string(limit) + " && exec \"$0\"", ZORGUL_BINARY},
        options);
    EXPECT_FALSE(run.killed) << run.err;
    EXPECT_EQ(run.signal, 0) << run.err;
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("zorgul: cannot start: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("(EMFILE)"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("streets.bin"), std::string::npos) << run.err;
  }
}
#endif

}  // namespace
