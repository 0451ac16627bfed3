// The start of the program in a child process: each start-up failure shows
// its one box (caption "Фатальная ошибка") and ends the process with exit code
// 1 before any window is shown; a normal run ends with exit code 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "CDirectoryApp.h"
#include "CWinApp.h"
#include "ChildProcess.h"
#include "DirectoryFixture.h"
#include "TestFolder.h"
#include "WinTesting.h"

namespace {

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
    std::fprintf(stderr, "[box %s | %s | owner %d | visible %d]\n", call.caption.c_str(),
                 call.text.c_str(), call.hasOwner ? 1 : 0, WindowDriver::VisibleWindows());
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

// After the box, the reason of the failure follows on standard error in one
// line, the file's name first; the box itself names no cause.
TEST(StartupDeathTest, EachFailureShowsItsBoxWritesItsReasonAndExitsWithCode1) {
  // The system's words for a missing file depend on the locale: one line of
  // any text. (GoogleTest's simple expressions on Windows have no brackets;
  // their dot holds no line end.)
#ifdef _WIN32
  const std::string systemWords = ".+";
#else
  const std::string systemWords = "[^\n]+";
#endif
  const std::string tableBox =
      R"(\[box Фатальная ошибка \| Ошибка базы phone\.dbf \| owner 0 \| visible 0\])";
  const std::string misfit =
      R"(phone\.dbf: does not fit the directory's five character fields \(phone, name, street, house, flat\): )";
  struct Case {
    const char* what;
    std::function<void()> makeFiles;
    std::string box;     // the expected description of the box
    std::string reason;  // the line that follows it
  };
  const Case cases[] = {
      {"no table", [] { WriteStreets(); }, tableBox, "phone\\.dbf: cannot be opened: " + systemWords},
      {"a damaged table",
       [] {
         ASSERT_TRUE(WriteBytes("phone.dbf", std::string("\x03\x66\x01\x01\xFF\xFF", 6)));
         WriteStreets();
       },
       tableBox, R"(phone\.dbf: is damaged: it ends after 6 bytes, before the 32 bytes of a dBase III header)"},
      {"a table with six fields",
       [] {
         DbfWriter table({{"PHONE", 'C', 8}, {"NAME", 'C', 20}, {"STREET", 'C', 20},
                          {"HOUSE", 'C', 4}, {"FLAT", 'C', 4}, {"EXTRA", 'C', 4}});
         table.Add({"1", "a", "b", "c", "d", "e"});
         ASSERT_TRUE(table.WriteTo("phone.dbf"));
         WriteStreets();
       },
       tableBox, misfit + "it has 6 fields"},
      {"a table with a numeric field",
       [] {
         DbfWriter table({{"PHONE", 'N', 8}, {"NAME", 'C', 20}, {"STREET", 'C', 20},
                          {"HOUSE", 'C', 4}, {"FLAT", 'C', 4}});
         table.Add({"1", "a", "b", "c", "d"});
         ASSERT_TRUE(table.WriteTo("phone.dbf"));
         WriteStreets();
       },
       tableBox, misfit + R"(field 1 \(PHONE\) is of type 'N', not a character field)"},
      // The table is tested first: with neither file, only its box appears.
      {"no files at all", [] {}, tableBox, "phone\\.dbf: cannot be opened: " + systemWords},
      // The main window exists (it owns the box) but is never shown.
      {"no street file", [] { WriteGoodTable(); },
       R"(\[box Фатальная ошибка \| Немогу открыть файл streets\.bin \| owner 1 \| visible 0\])",
       "streets\\.bin: cannot be opened: " + systemWords},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkingFolder folder;
    ASSERT_TRUE(folder.Ok());
    ASSERT_NO_FATAL_FAILURE(c.makeFiles());
    EXPECT_EXIT(RunApplication(folder.Root()), testing::ExitedWithCode(1), c.box + "\n" + c.reason + "\n");
  }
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
  EXPECT_EXIT(RunApplication(folder.Root()), testing::ExitedWithCode(1),
              R"(\[box Фатальная ошибка \| Слишком большой файл streets\.bin \| owner 1 \| visible 0\])");
}

TEST(StartupDeathTest, FailureIsAlsoWrittenToStandardError) {
  WorkingFolder folder;
  ASSERT_TRUE(folder.Ok());
  EXPECT_EXIT(RunApplication(folder.Root()), testing::ExitedWithCode(1),
              "Фатальная ошибка: Ошибка базы phone\\.dbf\r?\n");
}

TEST(StartupDeathTest, NormalEndExitsWithCode0) {
  struct Case {
    const char* what;
    std::function<void(CWnd& window)> end;
  };
  const Case cases[] = {
      {"Выход", [](CWnd& window) { WindowDriver::Click(*window.GetDlgItem(IDOK)); }},
      {"Esc", [](CWnd& window) { WindowDriver::PressKey(*window.GetDlgItem(IDC_PHONE), WindowDriver::Key::Escape); }},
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
          std::function<void()> user = [&] {
            CWinApp* app = AfxGetApp();
            CWnd* window = app ? app->m_pMainWnd : nullptr;
            if (window == nullptr || !WindowDriver::IsVisible(*window)) {
              WindowDriver::RunLater(10, user);
              return;
            }
            char title[64];
            window->GetWindowText(title, sizeof title);
            std::fprintf(stderr, "[shown %s]\n", title);
            c.end(*window);
          };
          WindowDriver::RunLater(10, user);
          RunApplication(folder.Root());
        },
        testing::ExitedWithCode(0), R"(\[shown Зоргуль\])");
  }
}

// The program itself, started in a folder without a table: its one box
// appears (written to standard error) before any window. The real box then
// waits for a person, so the test ends the program it started.
TEST(StartupTest, ProgramReportsAMissingTableOnStandardError) {
  WorkingFolder folder;
  ASSERT_TRUE(folder.Ok());
  const std::string expected = "Фатальная ошибка: Ошибка базы phone.dbf";
  // Up to 20 s for the window system to start; the line comes long before.
  const ChildResult run = RunChild(ZORGUL_BINARY, {}, folder.Root(), {}, expected, 20000);
  EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
}

}  // namespace
