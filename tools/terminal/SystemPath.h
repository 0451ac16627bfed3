// Paths in the system's own form, for the files that the tools open and the
// messages that name them: a person on Windows reads '\' between a folder
// and its files, as the system itself writes them, although '/' separates
// there too. Free functions without state; safe from any thread.
#pragma once

#include <string>
#include <string_view>

// The separator that the system writes between a folder and its files.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// path with every '/' written as kPathSeparator: on Windows, where no name
// can hold a '/', the same file in the form a person reads there
// ("нет_такой/phone.dbf" is "нет_такой\phone.dbf"); on POSIX path as it is.
std::string SystemPath(std::string_view path);
