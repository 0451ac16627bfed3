// The bash completion of the command-line tools, written as one script for
// zorgul-find and zorgul-sample from the table that the zsh and fish ones
// share (CompletionOptions.h): their options (the lookup's from its table
// of options, FindOptions.h), the columns of --sort from the directory's
// field table, the names of --encoding, --deleted and --color from the
// lookup's tables of them, the street list's names for --street (asked of
// zorgul-find --list-streets, for the folder the lookup would use), and
// folders for -C and the sample maker's DIR. Made when the tools are built
// (zorgul-completion), so that it can never name an option, a column or an
// encoding that the lookup lacks. A free function without state; safe from
// any thread.
#pragma once

#include <string>

// The script: a function per tool and the complete commands that bind them.
// It needs nothing of the bash-completion package but a bash, so that it
// also works sourced by hand.
std::string BashCompletionScript();
