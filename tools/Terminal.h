// What the command-line tools need of the terminal beyond the C library, in
// one file per system (TerminalPosix.cpp, TerminalWin32.cpp): the arguments
// and the character set they come in, whether a stream goes to a terminal,
// and writing text to one. A POSIX terminal takes bytes in the locale's
// character set; a Windows console takes characters, whatever its code page,
// so text for it is written as characters there. Call StartTerminal first;
// not thread-safe.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "SaveRows.h"

// Readies the process for its terminal, first thing in main. POSIX: sets the
// locale from the environment, whose character set the arguments are in.
// Windows: points argv at the arguments of the system's own command line in
// UTF-8 (kept for the life of the process), since the C runtime's narrow
// arguments would turn every character outside the ANSI code page into
// another, or into '?'.
void StartTerminal(int& argc, char**& argv);

// The character set of the arguments, as ToDirectoryText takes it: the
// locale's on POSIX, UTF-8 on Windows.
std::string ArgumentCodeset();

// True when stream goes to a terminal: isatty on POSIX, a console on Windows
// (where isatty says so of the NUL device too).
bool IsTerminal(std::FILE* stream);

// True when stream goes to a terminal that takes characters rather than
// bytes: a Windows console. Never on POSIX.
bool TakesCharacters(std::FILE* stream);

// Writes UTF-8 text to stream: as characters to a terminal that takes them
// (after what the stream's buffer holds), as bytes elsewhere. True when all
// of it arrived.
bool WriteText(std::FILE* stream, std::string_view utf8);

// A TByteSink of UTF-8 text for stream, written as WriteText writes it; a
// character that one write cuts short waits for the next. It does not own
// the stream. Not thread-safe.
class TextSink : public TByteSink {
 public:
  explicit TextSink(std::FILE* stream) : stream_(stream) {}

  // true when the text so far arrived.
  bool Write(const void* data, std::uint32_t count) override;

 private:
  std::FILE* stream_;
  // The start of a character cut short, for a console (never used on POSIX).
  [[maybe_unused]] std::string pending_;
};
