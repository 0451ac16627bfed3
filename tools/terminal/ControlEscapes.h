// Texts from outside (a table's cells, a folder's name, an argument) made
// safe for a terminal: the control characters in them, which a terminal acts
// on (ESC ] 0 ; ... BEL sets its title, ESC [ 2 J clears it), are shown as
// the two or four characters \e and \xNN instead, as ls and git show them,
// and every other byte stays. Only a terminal gets them escaped; a file or a
// pipe gets the bytes exact. Free functions over constant tables and the
// system's converter; not thread-safe where they convert (TextConverter).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// The directory's Windows-1251 bytes with every byte whose character is a
// control escaped: C0 (0x00 to 0x1F), DEL (0x7F), and 0x98, which stands for
// the C1 control U+0098. ESC is \e, any other \xNN (upper-case hexadecimal).
std::string EscapedDirectoryControls(std::string_view bytes);

// Text in codeset (a terminal's encoding, named as iconv knows it) with its
// control characters escaped: C0 and DEL, and C1 as codeset has it: the
// two-byte characters U+0080 to U+009F of UTF-8 (each byte as \xNN), or the
// single bytes that codeset decodes as U+0080 to U+009F (ISO 8859, not
// Windows-1251 or KOI8-R, where those bytes are letters; Windows-1251's
// unassigned 0x98 counts as one).
std::string EscapedControls(std::string_view text, const char* codeset);

// A message (UTF-8, the names in it taken into UTF-8 by SystemText) as
// stream shows it: with EscapedControls of UTF-8 when stream is a terminal,
// as it is elsewhere.
std::string ShownName(std::FILE* stream, std::string_view message);

// Writes a message line of a tool on stream: program, a colon, a space and
// message (UTF-8) as ShownName shows it, and a line end, in codeset as
// WriteText writes. True when all of it arrived.
bool WriteMessage(std::FILE* stream, std::string_view program, std::string_view message,
                  const std::string& codeset);
