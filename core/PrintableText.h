// Bytes from outside (a damaged table's field names, a command line) made
// safe to show on a terminal or in a log. Free functions without state; safe
// from any thread.
#pragma once

#include <cstdint>

#include "core/TString.h"

// The count bytes at bytes with printable ASCII (0x20 to 0x7E) as it is and
// every other byte (control bytes, NUL, the bytes of any other character
// set) as \xNN in upper-case hexadecimal, so that nothing in it can move the
// cursor or change a terminal's state.
TString PrintableText(const char* bytes, std::uint32_t count);
inline TString PrintableText(const TString& text) { return PrintableText(text.Data(), text.Length()); }
