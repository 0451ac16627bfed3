// The zsh completion, put together from the tables of the tools.
#include "tools/completion/ZshCompletion.h"

#include <string>
#include <vector>

#include "tools/completion/CompletionOptions.h"

namespace {

// The start of the file, and the function that the table does not change:
// the names of the street list of the folder that the line's -C names (or
// of the lookup's own folder), one a line so that a name with spaces stays
// whole.
constexpr const char* kSharedFunctions =
    "#compdef zorgul-find zorgul-sample\n"
    "# zsh completion of zorgul-find and zorgul-sample, made from the tools'\n"
    "# tables when they were built.\n"
    "\n"
    "_zorgul_streets() {\n"
    "  local -a folder streets expl\n"
    "  local i word\n"
    "  for (( i = 2; i < CURRENT; i++ )); do\n"
    "    word=${words[i]}\n"
    "    case $word in\n"
    "      -C) word=${words[i+1]} ;;\n"
    "      -C?*) word=${word#-C} ;;\n"
    "      *) continue ;;\n"
    "    esac\n"
    "    word=${(Q)word}\n"
    "    [[ $word == '~/'* ]] && word=$HOME/${word#'~/'}\n"
    "    folder=(-C \"$word\")\n"
    "  done\n"
    "  streets=(${(f)\"$(${(Q)words[1]} \"${folder[@]}\" --list-streets 2>/dev/null)\"})\n"
    "  _wanted streets expl street compadd -a streets\n"
    "}\n"
    "\n";

// The action of _arguments for the value of option.
std::string ValueAction(const CompletionOption& option) {
  switch (option.value) {
    case CompletionValue::kChoice: return ":" + option.name + ":(" + Joined(option.choices) + ")";
    case CompletionValue::kFolder: return ":folder:_files -/";
    case CompletionValue::kStreet: return ":street:_zorgul_streets";
    case CompletionValue::kNone: return "";
    case CompletionValue::kFree: break;
  }
  return ":" + option.name + ": ";
}

// The lines of _arguments for option, one per form: a short form
// takes its value in the same word or the next, a long one in the next or
// after "=".
std::string OptionLines(const CompletionOption& option) {
  const bool valued = option.value != CompletionValue::kNone;
  std::string lines;
  for (const std::string& form : OptionForms(option)) {
    const char* joint = !valued ? "" : form.size() == 2 ? "+" : "=";
    lines += "    '" + form + joint + "[" + option.about + "]" + ValueAction(option) + "' \\\n";
  }
  return lines;
}

// The function that completes tool.
std::string ToolFunction(const CompletionTool& tool) {
  std::string text = tool.function + "() {\n  _arguments -s -S \\\n";
  for (const CompletionOption& option : tool.options) text += OptionLines(option);
  text += tool.operand == CompletionValue::kFolder ? "    ':folder:_files -/'\n" : "    '*:surname: '\n";
  return text + "}\n\n";
}

}  // namespace

std::string ZshCompletionScript() {
  std::string script = kSharedFunctions;
  std::string dispatch = "case $service in\n";
  for (const CompletionTool& tool : CompletionTools()) {
    script += ToolFunction(tool);
    dispatch += "  " + tool.command + ") " + tool.function + " \"$@\" ;;\n";
  }
  return script + dispatch + "esac\n";
}
