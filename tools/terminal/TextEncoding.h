// The tools' texts in the directory's Windows-1251 and in the terminal's
// encoding: the program's own UTF-8 texts, what a person typed, and which
// encoding the terminal has. The code page and its rule are the directory
// library's (Windows1251.h); the system's converter (the C library's iconv,
// TextConverterPosix.cpp; the code pages of Windows, TextConverterWin32.cpp)
// converts only a terminal encoding that is neither UTF-8 nor Windows-1251,
// and the terminal's encoding is the system's answer (TerminalPosix.cpp,
// TerminalWin32.cpp). The tools' own texts are UTF-8 inside: what comes from
// outside into a message is taken into UTF-8 (SystemText), and a text goes
// out converted to the encoding that it is read in (Utf8ToCodeset). A
// TextConverter owns its conversion for its whole life. Not thread-safe: a
// converter is used by one thread at a time, and TerminalCodeset sets the
// process's locale.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class TextConverter {
 public:
  // Prepares the conversion from the character set from to the set to (names
  // as iconv knows them, e.g. "UTF-8", "KOI8-R"; on Windows also "CP866" and
  // the like for the system's code pages).
  TextConverter(const char* from, const char* to);
  ~TextConverter();
  TextConverter(const TextConverter&) = delete;
  TextConverter& operator=(const TextConverter&) = delete;

  // Whether the system knows both character sets; a converter that is not Ok
  // converts nothing.
  bool Ok() const;

  // Converts all of input and appends the result to output. True when every
  // character was converted. False at the first byte sequence that is not
  // valid in from, is cut short, or has no form in to: failedAt is then its
  // offset in input, and output holds the conversion of what came before.
  bool Convert(std::string_view input, std::string& output, std::size_t& failed_at);

 private:
  struct Conversion;        // the system's own, in the system's file
  Conversion* conversion_;  // null when not Ok
};

// The encodings that the tools convert without iconv.
enum class CodesetKind { kUtf8, kWindows1251, kOther };

// The kind of an encoding named as the C library names it ("UTF-8",
// "CP1251") or in another usual spelling ("utf8", "windows-1251").
CodesetKind KindOfCodeset(const char* codeset);

// The encoding of the terminal's texts, as iconv names it: the arguments are
// taken in it (on POSIX systems; see ArgumentCodeset), and it is what a
// terminal is written in. On Windows it is the console's output code page
// ("CP866"; UTF-8 for 65001), or the system's ANSI code page for a program
// without a console, and warning is emptied. On POSIX systems it sets the
// two categories of the process's locale that the tools use, the character
// set (LC_CTYPE) and the messages' language (LC_MESSAGES), from the
// environment (LC_ALL, the category's variable, LANG), asking the C library
// for each by the name under which it is installed, and takes the character
// set; the C and POSIX locales (C.UTF-8 too), which load nothing, and which
// a locale that is not installed, or none set, leaves, give UTF-8, which
// every current terminal speaks. Where the machine lacks a locale that the
// environment names, warning says so, naming it and the variable that asked
// for it (escaped), and the other category is still set where it can be;
// otherwise warning is emptied. The one place where the tools decide the
// terminal's encoding.
// The first call decides, before any other thread runs; every later call
// gives the same answer and warning.
std::string TerminalCodeset(std::string& warning);

// utf8 (a text of the program's, or one taken into UTF-8 by SystemText) in
// codeset (named as iconv knows it), for writing it as bytes: each character
// in its form there; for one that codeset lacks an ASCII stand-in where the
// character is a typographic mark of the catalogue's texts (« and » as ", a
// dash as -), else "?", as for a byte that is no UTF-8. UTF-8 passes as it
// is, Windows-1251 goes through the code page, any other set through the
// system's converter; a set that the system does not know gets utf8 as it
// is.
std::string Utf8ToCodeset(std::string_view utf8, const char* codeset);

// text in codeset as UTF-8, for a message that names it: a byte that is not
// text in codeset is shown as \xNN. UTF-8 passes as it is, a byte that is no
// UTF-8 included, so that a name's own bytes reach a file or a pipe as they
// were given.
std::string CodesetToUtf8(std::string_view text, const char* codeset);

// A text that the system gives the tools, as UTF-8 for a message: an
// argument, a path, a variable's value, the system's own words for an error.
// The system gives them in the terminal's encoding on POSIX systems and in
// UTF-8 on Windows (ArgumentCodeset); asks TerminalCodeset.
std::string SystemText(std::string_view text);

// The form in codeset (named as iconv knows it) of each byte of the code
// page, for writing the directory's texts to a terminal: the byte's character
// (Windows1251Character) converted by iconv from its UTF-8, or "?" in codeset
// for a character that the set lacks, so that what is lost shows. False when
// iconv does not know the set.
bool CodesetFormsOfWindows1251(const char* codeset, std::array<std::string, 256>& forms);

// UTF-8 text of the program's own (its word lists) in Windows-1251. A text
// that does not convert is a program error and ends the program.
std::string Utf8ToDirectoryText(std::string_view text);

// Converts text in codeset (the terminal's encoding) to Windows-1251 into out.
// None on success; otherwise why, in the user's language (UTF-8), with out
// empty: a character that the code page refuses is named, as it was typed
// and by its code point; a byte that is not text in codeset is given with
// its position.
std::optional<std::string> ToDirectoryText(std::string_view text, const char* codeset, std::string& out);
