// The locale of a command-line tool: set from the environment at the start,
// it gives the character set in which the terminal's texts (the arguments and
// what is written for the terminal) are taken. Sets the process's locale, so
// call it once, before any other thread runs.
#pragma once

#include <string>

struct TerminalLocale {
  // The character set of the terminal's texts, as iconv names it.
  std::string codeset;
  // Empty, or why the environment's locale could not be set, naming it and
  // the variable that asked for it.
  std::string warning;
};

// Sets the locale that the environment names (LC_ALL, LC_*, LANG). Where the
// machine lacks it, the warning says so, and the character set is still taken
// from the environment's LC_CTYPE where that alone can be set. The C and POSIX
// locales, which name no character set but ASCII (also where the environment
// names no locale at all, as under cron or a service), take the texts as
// UTF-8, as current tools do.
TerminalLocale SetTerminalLocale();
