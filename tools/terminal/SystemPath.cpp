/*
 * Copies the path and replaces its slashes only where kPathSeparator is not '/', a choice made at
 * compile time.
 */
#include "tools/terminal/SystemPath.h"

#include <algorithm>

std::string SystemPath(std::string_view path) {
  std::string text(path);
  if constexpr (kPathSeparator != '/') std::replace(text.begin(), text.end(), '/', kPathSeparator);
  return text;
}
