// Writes the launcher's configuration file, the first line of which names
// the directory's folder: the new bytes go to a temporary file beside it,
// which replaces the old file only once it is whole on disk, so that a
// failure leaves the old file as it was. Not thread-safe.
#pragma once

#include <optional>
#include <string>

// Writes text into the file at path (UTF-8), making its folder first when it
// is missing. None when the file was replaced, else the reason in the user's
// language, for the user.
std::optional<std::string> WriteDirectoryConfig(const std::string& path, const std::string& text);
