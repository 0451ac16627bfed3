// The reason of a failed file operation, for the tools' messages, in the
// user's language: the kinds that the program names in words of its own (a
// file held by another program, a folder where a file was asked for) through
// the catalogue, any other error in the system's own words, which the system
// gives in the user's language, taken into UTF-8 (SystemText). Asks the file
// system in use (CurrentFileSystem); safe from one thread at a time.
#pragma once

#include <cstdint>
#include <string>

// The words for error, a nonzero code of the file system in use; empty for 0.
std::string FileErrorText(std::uint32_t error);
