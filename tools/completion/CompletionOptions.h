// What the tools' completions offer, in one table for the bash, zsh and
// fish scripts alike: each tool's options (the lookup's from its table of
// options, FindOptions.h) with the first words of their help, and what each
// option's value is completed from: the columns of --sort from the
// directory's field table, the names of --encoding, --deleted and --color
// from the lookup's tables of them, the street list for --street (asked of
// zorgul-find --list-streets), folders for -C and the sample maker's DIR.
// Free functions without state; safe from any thread.
#pragma once

#include <string>
#include <vector>

// What the word after an option (or a word that is no option) is completed
// from.
enum class CompletionValue {
  kNone,    // the option takes no value
  kFree,    // a text of the user's: nothing is offered
  kChoice,  // one of the option's choices
  kFolder,  // a folder
  kStreet,  // a name of the street list of the folder that -C names
};

// One option of a tool, in all its forms.
struct CompletionOption {
  char letter = 0;   // the short form ('C' for -C); 0 for none
  std::string name;  // the long form without "--"; empty for none
  // The first words of the option's help, without brackets, colons,
  // semicolons, commas, quotes or backslashes, so that no shell's
  // description of it needs quoting.
  std::string about;
  CompletionValue value = CompletionValue::kNone;
  std::vector<std::string> choices;  // for kChoice
};

// One tool and what its completion offers.
struct CompletionTool {
  std::string command;   // "zorgul-find"
  std::string function;  // the shell function that completes it: "_zorgul_find"
  std::vector<CompletionOption> options;
  // What a word that is no option is: the lookup's surname (kFree) or the
  // sample maker's folder (kFolder).
  CompletionValue operand = CompletionValue::kFree;
};

// zorgul-find and zorgul-sample, in that order.
std::vector<CompletionTool> CompletionTools();

// The forms of option, its short one before its long one ("-S", "--street").
std::vector<std::string> OptionForms(const CompletionOption& option);

// words with between after each but the last.
std::string Joined(const std::vector<std::string>& words, const char* between = " ");
