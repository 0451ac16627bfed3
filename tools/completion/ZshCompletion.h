// The zsh completion of the command-line tools, written as one autoloaded
// function file (_zorgul, "#compdef zorgul-find zorgul-sample") from the
// same table as the bash one (CompletionOptions.h): each option with the
// first words of its help, the choices of --sort, --encoding, --deleted and
// --color, folders for -C and the sample maker's DIR, and the street list's
// names for --street (asked of zorgul-find --list-streets, for the folder
// that the line's -C names). A free function without state; safe from any
// thread.
#pragma once

#include <string>

// The file, for a folder of zsh's $fpath; compinit binds it to both tools.
std::string ZshCompletionScript();
