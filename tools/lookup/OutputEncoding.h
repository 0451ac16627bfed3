// The encodings of the lookup's output and their names on the command line
// (--encoding NAME), in one table that the option parser and the shell
// completion both read. Constant data: thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class OutputEncoding {
  kSaved,   // the table's Windows-1251 bytes, as the window saves them
  kUtf8,    // UTF-8, each byte as the character the window shows for it
  kLocale,  // the terminal's encoding (TerminalCodeset)
};

struct OutputEncodingName {
  const char* name;
  OutputEncoding encoding;
};

// In the order in which the usage lists them.
inline constexpr OutputEncodingName kOutputEncodings[] = {
    {"saved", OutputEncoding::kSaved},
    {"utf8", OutputEncoding::kUtf8},
    {"locale", OutputEncoding::kLocale},
};

// The encoding of a name of kOutputEncodings; none for any other text.
inline std::optional<OutputEncoding> OutputEncodingOfName(std::string_view name) {
  for (const OutputEncodingName& entry : kOutputEncodings) {
    if (name == entry.name) return entry.encoding;
  }
  return std::nullopt;
}

// The character set of encoding, as iconv names it, where the terminal's
// own is terminal_codeset.
inline std::string OutputCodeset(OutputEncoding encoding, const std::string& terminal_codeset) {
  switch (encoding) {
    case OutputEncoding::kSaved: return "CP1251";
    case OutputEncoding::kUtf8: return "UTF-8";
    case OutputEncoding::kLocale: break;
  }
  return terminal_codeset;
}
