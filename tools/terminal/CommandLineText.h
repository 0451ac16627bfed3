// Texts for the messages of the command-line tools: bytes from outside (a
// damaged table's field names) made safe to print on a terminal, the option
// that getopt_long refused, named as the user wrote it, the version line and
// the wrapping of usage texts. Free functions without state; safe from any
// thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The value from which the tools number their long options (getopt_long's
// val), so that no long option can be taken for a short option's character.
inline constexpr int kFirstLongOption = 256;

// PrintableText (core) of text, for the tools' std::string messages: printable
// ASCII as it is and every other byte as \xNN.
std::string PrintableBytes(std::string_view text);

// The option that getopt_long has just refused (returned '?' or ':'):
// "-x" for a short option, taken from optopt because inside a cluster such as
// "-xh" no element of argv is the option; the argument as it was given
// (argv[optind - 1]) for a long option, which getopt_long marks with an
// optopt of 0 (unknown) or of its val (kFirstLongOption or more).
std::string RefusedOption(int optopt, const char* argument);

// The copyright and licence lines of --version, in the form of the GNU tools
// and in the user's language, each ended by a line end.
std::string CopyrightText();

// The text of a tool's --version: "zorgul-find (Зоргуль) 0.1" and a line end
// (the tool's name, the system's and the version of the build), then
// CopyrightText.
std::string VersionText(std::string_view program);

// The width, in characters, to which the tools wrap their usage texts.
inline constexpr std::size_t kUsageWidth = 78;

// items joined by single spaces, wrapped before an item that would pass
// kUsageWidth (an item is never split): the first line goes on from column
// indent, where the caller's text left off, and every further line starts
// with indent spaces. Characters are counted, not bytes, so UTF-8 text wraps
// as it is seen. No newline at the end.
std::string WrappedItems(const std::vector<std::string>& items, std::size_t indent);

// The characters of UTF-8 text (every byte but the continuation bytes): the
// columns that it takes on a terminal, for the Latin and Cyrillic letters
// of the usage texts.
std::size_t CharacterCount(std::string_view text);

// The words of text, split at spaces, for WrappedItems.
std::vector<std::string> Words(std::string_view text);
