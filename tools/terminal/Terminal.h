// What the command-line tools need of the terminal beyond the C library, in
// one file per system (TerminalPosix.cpp, TerminalWin32.cpp): the arguments
// and the character set they come in, whether a stream goes to a terminal,
// and writing text to one. (The terminal's encoding itself is
// TerminalCodeset, in TextEncoding.h.) A POSIX terminal takes bytes in the
// locale's character set; a Windows console takes characters, whatever its
// code page, so text for it is written as characters there. Call
// StartTerminal first; not thread-safe.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Readies the process for its terminal, first thing in main. Windows: points
// argv at the arguments of the system's own command line in UTF-8 (kept for
// the life of the process), since the C runtime's narrow arguments would turn
// every character outside the ANSI code page into another, or into '?'; and
// standard output and error take bytes as they are, with no CR before each
// LF. POSIX: nothing to do.
void StartTerminal(int& argc, char**& argv);

// The character set of the arguments, as ToDirectoryText takes it, given the
// terminal's (TerminalCodeset): that one on POSIX, UTF-8 on Windows.
std::string ArgumentCodeset(const std::string& terminal_codeset);

// True when stream goes to a terminal: isatty on POSIX, a console on Windows
// (where isatty says so of the NUL device too).
bool IsTerminal(std::FILE* stream);

// Whether the two descriptors lead to one and the same terminal, so that text
// written to one lands on the line of the other.
bool SameTerminal(int first, int second);

// True when stream goes to a terminal that takes characters rather than
// bytes: a Windows console. Never on POSIX.
bool TakesCharacters(std::FILE* stream);

// Whether the system's locale names the encoding in which files and pipes
// are read, so that the tools' texts go there in it: on POSIX systems, where
// every program reads text in the locale's character set, it does; on
// Windows, where the console's code page belongs to the console alone, the
// ANSI code page to the older programs, and Notepad and PowerShell read
// UTF-8, it does not, and the tools write UTF-8 unless told otherwise.
bool LocaleEncodesFiles();

// Writes UTF-8 text to stream: as characters to a terminal that takes them
// (after what the stream's buffer holds; a byte that is no UTF-8 shows as
// U+FFFD), elsewhere as bytes in codeset (named as iconv knows it:
// Utf8ToCodeset, "?" for a character that it lacks). True when all of it
// arrived.
bool WriteText(std::FILE* stream, std::string_view utf8, const std::string& codeset);
