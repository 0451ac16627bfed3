// The fish completion of the command-line tools, one file per tool (fish
// loads <command>.fish when the command is first completed), written from
// the same table as the bash one (CompletionOptions.h): each option with the
// first words of its help, the choices of --sort, --encoding, --deleted and
// --color, folders for -C and the sample maker's DIR, and the street list's
// names for --street (asked of zorgul-find --list-streets, for the folder
// that the line's -C names). A free function without state; safe from any
// thread.
#pragma once

#include <string>
#include <vector>

// The file of the tool whose command is command ("zorgul-find"); empty for
// a command that is none of the tools'.
std::string FishCompletionScript(const std::string& command);

// The commands that FishCompletionScript writes a file for.
std::vector<std::string> FishCompletionCommands();
