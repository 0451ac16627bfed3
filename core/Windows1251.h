// The Windows-1251 code page of the directory's texts: one fixed table, and
// the one rule for a character it lacks. The window layer and the tools both
// convert through it, so a byte gives the same character on the screen, in a
// terminal and back. Plain functions over constant tables: thread-safe, and
// nothing is allocated but the strings they fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The character of a byte. Every byte has exactly one: 0x00 to 0x7F are
// ASCII, 0x80 to 0xFF the code page's letters and signs; 0x98, which the code
// page leaves unassigned, stands for U+0098, as Windows itself decodes it.
// Every character lies in the basic plane, so one byte is one UTF-16 unit.
char16_t Windows1251Character(std::uint8_t byte);

// The byte of a character in a directory text, or none when the text cannot
// hold it: a character the code page lacks, and NUL, which would end the
// text there (a directory text is a NUL-terminated string). This is the one
// rule of what may be typed, searched for or saved.
std::optional<std::uint8_t> Windows1251Byte(char32_t character);

// Appends the UTF-8 form of bytes to utf8. Every byte converts, NUL to
// U+0000 and 0x98 to U+0098; one table lookup per byte.
void AppendWindows1251AsUtf8(std::string_view bytes, std::string& utf8);
// The same form written at out, which has room for 3 * bytes.size() bytes
// (the longest form of a byte is three); returns the end of what it wrote.
char* Windows1251ToUtf8(std::string_view bytes, char* out);

// Why a UTF-8 text has no Windows-1251 form.
struct Windows1251Refusal {
  // False: the character at position is one that Windows1251Byte refuses.
  // True: the text is not UTF-8 from position on (a byte that cannot start
  // or continue a character, an overlong form, a surrogate, a code point past
  // U+10FFFF, or a character cut short at the end).
  bool malformed = false;
  std::size_t position = 0;  // 0-based offset in the UTF-8 text
  std::size_t length = 0;    // the refused character's bytes; 1 when malformed
  char32_t character = 0;    // the refused character; 0 when malformed
};

// Converts the UTF-8 text utf8 to Windows-1251 into bytes (replacing what it
// held). A letter followed by a combining mark that composes with it to a
// letter of the code page (И and U+0306) converts as that letter (Й), as it
// would after Unicode's composition (NFC). True on success. False at the first character Windows1251Byte
// refuses or the first malformed sequence: refusal says which and where, and
// bytes is left empty.
bool Utf8ToWindows1251(std::string_view utf8, std::string& bytes, Windows1251Refusal& refusal);

// The one message for a refused character: the character "中" (U+4E2D) has
// no Windows-1251 form. shown is the character as the person gave it (in
// their own encoding); it is left out for a control character, which a
// terminal would act on instead of showing, and when it is empty.
std::string Windows1251LacksMessage(char32_t character, std::string_view shown);
