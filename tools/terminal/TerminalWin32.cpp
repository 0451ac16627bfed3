// The terminal of Windows: the arguments from the system's wide command line,
// and a console written in characters (WriteConsoleW), so that its code page
// (866 or 1251 for Russian, or any other) never garbles a text. A stream
// that is not a console (a file, a pipe) gets bytes, in UTF-8 unless the
// tool was told otherwise; the terminal's encoding, for the bytes that are to
// be read in the console's programs, is the console's code page.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "tools/terminal/Terminal.h"
#include "tools/terminal/TextEncoding.h"

namespace {

// The console behind stream, or null when it goes elsewhere.
HANDLE ConsoleOf(std::FILE* stream) {
  const intptr_t os = _get_osfhandle(_fileno(stream));
  const HANDLE handle = reinterpret_cast<HANDLE>(os);
  DWORD mode = 0;
  if (os == -1 || handle == nullptr || !::GetConsoleMode(handle, &mode)) return nullptr;
  return handle;
}

std::string Utf8Of(const wchar_t* wide) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string text(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  text.resize(static_cast<std::size_t>(size - 1));
  return text;
}

}  // namespace

void StartTerminal(int& argc, char**& argv) {
  // Bytes as they are, as on POSIX systems: the rows' CR LF stays CR LF, and
  // a program text's LF is not made CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return;  // the C runtime's arguments, then
  static std::vector<std::string> texts;
  static std::vector<char*> pointers;
  texts.clear();
  for (int i = 0; i < count; ++i) texts.push_back(Utf8Of(wide[i]));
  ::LocalFree(wide);
  pointers.clear();
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  argc = count;
  argv = pointers.data();
}

std::string TerminalCodeset(std::string& warning) {
  warning.clear();
  // The console's output code page, in which what is written to it as bytes
  // is read; a program without a console has the system's ANSI code page.
  static const std::string kCodeset = [] {
    UINT page = ::GetConsoleOutputCP();
    if (page == 0) page = ::GetACP();
    return page == CP_UTF8 ? std::string("UTF-8") : "CP" + std::to_string(page);
  }();
  return kCodeset;
}

std::string ArgumentCodeset(const std::string&) { return "UTF-8"; }

bool IsTerminal(std::FILE* stream) { return ConsoleOf(stream) != nullptr; }

bool SameTerminal(int first, int second) {
  // A program has one console at most: two streams that lead to a console
  // lead to the same one.
  DWORD mode = 0;
  for (const int fd : {first, second}) {
    const intptr_t os = _get_osfhandle(fd);
    if (os == -1 || !::GetConsoleMode(reinterpret_cast<HANDLE>(os), &mode)) return false;
  }
  return true;
}

bool TakesCharacters(std::FILE* stream) { return ConsoleOf(stream) != nullptr; }

bool LocaleEncodesFiles() { return false; }

bool WriteText(std::FILE* stream, std::string_view utf8, const std::string& codeset) {
  if (utf8.empty()) return true;
  const HANDLE console = ConsoleOf(stream);
  if (console == nullptr) {
    const std::string bytes = Utf8ToCodeset(utf8, codeset.c_str());
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
  }
  // What the stream holds first, so that the order stays as written. A byte
  // that is no UTF-8 is shown as U+FFFD.
  std::fflush(stream);
  const int size = static_cast<int>(utf8.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  if (length <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  // In pieces, since a console takes only so much in one call.
  constexpr std::size_t kPiece = 8192;
  for (std::size_t at = 0; at < wide.size();) {
    std::size_t piece = wide.size() - at < kPiece ? wide.size() - at : kPiece;
    // A surrogate pair stays whole.
    if (piece < wide.size() - at && wide[at + piece - 1] >= 0xD800 && wide[at + piece - 1] < 0xDC00) {
      --piece;
    }
    DWORD written = 0;
    if (!::WriteConsoleW(console, wide.data() + at, static_cast<DWORD>(piece), &written, nullptr) ||
        written == 0) {
      return false;
    }
    at += written;
  }
  return true;
}
