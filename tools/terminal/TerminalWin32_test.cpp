// The Windows terminal: a console gets text as characters whatever its code
// page, read back from the console's own screen; a file or the NUL device
// gets bytes. The console is one of this test's own, made with AllocConsole
// (it needs a display under Wine, else the tests that need it are skipped),
// with the code page 866 of a Russian console, in which the directory's
// bytes as they are would be other letters.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "stream/DbfWriter.h"
#include "testing/ChildProcess.h"
#include "testing/TestFolder.h"
#include "tools/lookup/StdioSink.h"
#include "tools/terminal/Terminal.h"
#include "tools/terminal/TextEncoding.h"

namespace {

const std::string kLookup = ZORGUL_FIND_BINARY;

// A console of this process's own while the object lasts.
class OwnConsole {
 public:
  OwnConsole() {
    ::FreeConsole();
    if (!::AllocConsole()) return;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    screen_ = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            &inherit, OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    ok_ =
        screen_ != INVALID_HANDLE_VALUE && ::GetConsoleMode(screen_, &mode) && ::SetConsoleOutputCP(866);
  }
  ~OwnConsole() {
    if (screen_ != INVALID_HANDLE_VALUE) ::CloseHandle(screen_);
    ::FreeConsole();
  }
  OwnConsole(const OwnConsole&) = delete;
  OwnConsole& operator=(const OwnConsole&) = delete;

  bool Ok() const { return ok_; }
  HANDLE Screen() const { return screen_; }

  // Empties the screen and puts the cursor at its start.
  void Clear() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(screen_, &info)) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    ::FillConsoleOutputCharacterW(screen_, L' ', cells, COORD{0, 0}, &done);
    ::SetConsoleCursorPosition(screen_, COORD{0, 0});
  }

  // The screen's lines up to the cursor's, each without its trailing
  // spaces, in UTF-8.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(screen_, &info)) return lines;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
      std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
      DWORD read = 0;
      ::ReadConsoleOutputCharacterW(screen_, line.data(), static_cast<DWORD>(line.size()), COORD{0, y},
                                    &read);
      line.resize(read);
      while (!line.empty() && line.back() == L' ') line.pop_back();
      const int size = ::WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()),
                                             nullptr, 0, nullptr, nullptr);
      std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
      if (size > 0) {
        ::WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), utf8.data(), size,
                              nullptr, nullptr);
      }
      lines.push_back(utf8);
    }
    return lines;
  }

 private:
  HANDLE screen_ = INVALID_HANDLE_VALUE;
  bool ok_ = false;
};

// Runs the lookup with its standard output and error on the console's
// screen; its exit status, or -1.
int RunOnConsole(const OwnConsole& console, const std::vector<std::string>& args) {
  ChildOptions options;
  options.stdout_stream = console.Screen();
  options.stderr_stream = console.Screen();
  options.seconds = 60;
  return RunChild(kLookup, args, options).status;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& shown : lines) {
    if (shown == line) return true;
  }
  return false;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A file and the NUL device take bytes; the C runtime's isatty would call
// NUL a terminal.
TEST(TerminalWin32Test, FilesAndTheNulDeviceAreNoTerminals) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  std::FILE* file = std::fopen(folder.Path("out.txt").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(IsTerminal(file));
  EXPECT_FALSE(TakesCharacters(file));
  // Bytes in the encoding given: UTF-8, then the console's code page 866.
  EXPECT_TRUE(WriteText(file, "Ж\n", "UTF-8"));
  EXPECT_TRUE(WriteText(file, "Ж\n", "CP866"));
  EXPECT_EQ(std::fclose(file), 0);
  EXPECT_EQ(TestFolder::ReadBytes(folder.Path("out.txt")),
            (std::vector<std::uint8_t>{0xD0, 0x96, '\n', 0x86, '\n'}));

  std::FILE* nul = std::fopen("NUL", "wb");
  ASSERT_NE(nul, nullptr);
  EXPECT_FALSE(IsTerminal(nul));
  EXPECT_FALSE(TakesCharacters(nul));
  EXPECT_EQ(std::fclose(nul), 0);
}

// The rows on a console show the letters of the window, with or without
// --utf8, and so does a message that names a Cyrillic argument.
TEST(TerminalWin32Test, TheLookupWritesLettersOnAConsole) {
  TestFolder folder;
  ASSERT_TRUE(folder.Ok());
  DbfWriter writer({{"PHONE", 'C', 8, 0}, {"NAME", 'C', 30, 0}});
  writer.RightAlign(0);
  writer.Add({"12345", Utf8ToDirectoryText("Орлов И.И.")});
  writer.Add({"777", Utf8ToDirectoryText("Ёлкина Е.В. №2")});
  ASSERT_TRUE(writer.WriteTo(folder.Path("phone.dbf")));
  std::string root = folder.Path("");
  root.pop_back();

  OwnConsole console;
  if (!console.Ok()) GTEST_SKIP() << "no console can be made here (Wine needs a display for one)";
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "--utf8" : "the saved bytes");
    console.Clear();
    std::vector<std::string> args = {"-C", root};
    if (utf8) args.push_back("--utf8");
    EXPECT_EQ(RunOnConsole(console, args), 0);
    const std::vector<std::string> lines = console.Lines();
    EXPECT_TRUE(Contains(lines, "12345  Орлов И.И.")) << Joined(lines);
    // In the columns of a console, aligned to the widest phone.
    EXPECT_TRUE(Contains(lines, "777    Ёлкина Е.В. №2")) << Joined(lines);
  }
  console.Clear();
  EXPECT_EQ(RunOnConsole(console, {"-C", root, "--имя", "x"}), 2);
  const std::vector<std::string> lines = console.Lines();
  // In the user's language of Windows: English, or the Russian of the
  // catalogue (the Wine of the tests is Russian).
  EXPECT_TRUE(Contains(lines, "zorgul-find: unknown option --имя") ||
              Contains(lines, "zorgul-find: неизвестный параметр --имя"))
      << Joined(lines);
}

// The sink of the rows takes UTF-8 on a console; a character that one write
// cuts short is shown whole after the next.
TEST(TerminalWin32Test, TheRowsSinkKeepsACharacterWholeOnAConsole) {
  OwnConsole console;
  if (!console.Ok()) GTEST_SKIP() << "no console can be made here (Wine needs a display for one)";
  // Read and write, as a console's standard handles are: the console's mode,
  // which tells a console from other devices, needs the read access.
  std::FILE* screen = _wfopen(L"CONOUT$", L"r+b");
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(TakesCharacters(screen));
  console.Clear();
  {
    StdioSink sink(screen);
    const std::string text = "Ёлка №1 😀\r\n";  // two-, three- and four-byte characters
    for (std::size_t at = 0; at < text.size(); ++at) EXPECT_TRUE(sink.Write(&text[at], 1));
    EXPECT_TRUE(sink.Flush());
  }
  EXPECT_EQ(std::fclose(screen), 0);
  const std::vector<std::string> lines = console.Lines();
  ASSERT_FALSE(lines.empty());
  // The console keeps each UTF-16 unit of the pair in a cell of its own.
  EXPECT_EQ(lines[0].substr(0, std::string("Ёлка №1 ").size()), "Ёлка №1 ") << Joined(lines);
  EXPECT_EQ(lines[0].find("\xEF\xBF\xBD"), std::string::npos) << "no replacement character";
}

}  // namespace
