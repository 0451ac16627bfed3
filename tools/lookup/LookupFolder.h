// The folder whose phone.dbf the lookup reads: the one given with -C, else
// the directory's folder as the menu's launcher chooses it (DirectoryFolder.h:
// ZORGUL_DIRECTORY, else the configuration file's first line, else the
// current folder), and the words that say which of them it was, for the
// lookup's messages. Plain functions over the process's environment; call
// them from one thread.
#pragma once

#include <optional>
#include <string>

struct LookupFolder {
  std::string folder;  // without a separator at its end; empty when problem is set
  // Where it came from, in the user's language, to follow a message in
  // brackets ("the folder named by ZORGUL_DIRECTORY"); empty for -C, which
  // the user has just typed.
  std::string origin;
  // Why no folder could be chosen: a configuration file that cannot be used;
  // none when one was.
  std::optional<std::string> problem;
};

// The folder for the value of -C (empty when it was not given).
LookupFolder ChooseLookupFolder(const std::string& option);
