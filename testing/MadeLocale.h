// A locale made for a test by localedef into the test's folder, and the
// environment that selects it: LOCPATH names the folder, so nothing is
// installed on the machine. POSIX systems only; tests only.
#pragma once

#include <string>
#include <vector>

#include "testing/ChildProcess.h"
#include "testing/TestFolder.h"

// The environment entries ("LOCPATH=...", "LC_ALL=locale.codeset") of the
// locale made from localedef's sources of locale (ru_RU) in codeset (UTF-8,
// KOI8-R) into folder; empty, with error saying why, when localedef (named
// by its path) is missing or fails.
inline std::vector<std::string> MadeLocale(const std::string& localedef, const TestFolder& folder,
                                           const std::string& locale, const std::string& codeset,
                                           std::string& error) {
  if (localedef.empty()) {
    error = "localedef is not installed (bash scripts/install-deps.sh)";
    return {};
  }
  const std::string name = locale + "." + codeset;
  // Installed as localedef and locale-gen install a locale, under its
  // character set's normal name ("ru_RU.koi8r" for KOI8-R: lower case, no
  // signs), while the environment names it as a person writes it.
  std::string installed = locale + ".";
  for (const char c : codeset) {
    if (c >= 'A' && c <= 'Z') installed += static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) installed += c;
  }
  const ChildResult made = RunChild(localedef, {"-i", locale, "-f", codeset, folder.Path(installed)});
  if (made.status != 0) {
    error = "localedef " + name + ": " + made.err + made.out +
            " (the locales package: bash scripts/install-deps.sh)";
    return {};
  }
  std::string root = folder.Path("");
  root.pop_back();
  return {"LOCPATH=" + root, "LC_ALL=" + name};
}
