// The default extension of a save dialog, added the way the toolkit's file
// dialog adds its default suffix, so that a test answer and a real choice end
// alike. Pure.
#pragma once

#include <string>

// path with "." and extension appended when its file name (after the last
// '/') has no '.' at all; path unchanged when it has one, when the file name
// is empty, or when extension is empty.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);
