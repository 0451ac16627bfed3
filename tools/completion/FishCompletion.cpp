// The fish completion, put together from the tables of the tools.
#include "tools/completion/FishCompletion.h"

#include <string>
#include <vector>

#include "tools/completion/CompletionOptions.h"

namespace {

// The function that the table does not change: the names of the street
// list of the folder that the line's -C names (or of the lookup's own
// folder), one a line.
constexpr const char* kStreetsFunction =
    "function __zorgul_streets\n"
    "    set -l tokens (commandline -opc)\n"
    "    set -l folder\n"
    "    for i in (seq 2 (count $tokens))\n"
    "        switch $tokens[$i]\n"
    "            case -C\n"
    "                set -l next (math $i + 1)\n"
    "                set -q tokens[$next]; and set folder -C $tokens[$next]\n"
    "            case '-C?*'\n"
    "                set folder -C (string sub -s 3 -- $tokens[$i])\n"
    "        end\n"
    "    end\n"
    "    set folder (string replace -r '^~/' \"$HOME/\" -- $folder)\n"
    "    $tokens[1] $folder --list-streets 2>/dev/null\n"
    "end\n"
    "\n";

// What fish offers for the value of option, after the option's forms.
std::string ValueArguments(const CompletionOption& option) {
  switch (option.value) {
    case CompletionValue::kChoice: return " -x -a '" + Joined(option.choices) + "'";
    case CompletionValue::kFolder: return " -x -a '(__fish_complete_directories)'";
    case CompletionValue::kStreet: return " -x -a '(__zorgul_streets)'";
    case CompletionValue::kFree: return " -x";
    case CompletionValue::kNone: break;
  }
  return "";
}

// The complete command of option of the tool whose command is command.
std::string OptionLine(const std::string& command, const CompletionOption& option) {
  std::string line = "complete -c " + command;
  if (option.letter != 0) line += std::string(" -s ") + option.letter;
  if (!option.name.empty()) line += " -l " + option.name;
  return line + ValueArguments(option) + " -d '" + option.about + "'\n";
}

}  // namespace

std::string FishCompletionScript(const std::string& command) {
  for (const CompletionTool& tool : CompletionTools()) {
    if (tool.command != command) continue;
    std::string script =
        "# fish completion of " + command + ", made from the tools' tables when they were\n# built.\n\n";
    bool streets = false;
    for (const CompletionOption& option : tool.options)
      streets |= option.value == CompletionValue::kStreet;
    if (streets) script += kStreetsFunction;
    // A word that is no option: the lookup's surname offers nothing, the
    // sample maker's folder the folders.
    script += "complete -c " + command + " -f" +
              (tool.operand == CompletionValue::kFolder ? " -a '(__fish_complete_directories)'" : "") +
              "\n";
    for (const CompletionOption& option : tool.options) script += OptionLine(command, option);
    return script;
  }
  return "";
}

std::vector<std::string> FishCompletionCommands() {
  std::vector<std::string> commands;
  for (const CompletionTool& tool : CompletionTools()) commands.push_back(tool.command);
  return commands;
}
