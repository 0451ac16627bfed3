// The completion script, put together from the tables of the tools.
#include "tools/completion/BashCompletion.h"

#include <string>
#include <vector>

#include "tools/completion/CompletionOptions.h"

namespace {

// The shell functions that both tools' completions use, which the tables
// do not change.
constexpr const char* kSharedFunctions =
    "# bash completion of zorgul-find and zorgul-sample, made from the tools'\n"
    "# tables when they were built.\n"
    "\n"
    "# The word being completed and the one before it, with an option's\n"
    "# \"=VALUE\" (which bash splits at the =) taken as a value of its own.\n"
    "_zorgul_words() {\n"
    "  _zorgul_cur=${COMP_WORDS[COMP_CWORD]}\n"
    "  _zorgul_prev=${COMP_WORDS[COMP_CWORD-1]}\n"
    "  if [[ $_zorgul_cur == = ]]; then\n"
    "    _zorgul_cur=\n"
    "  elif [[ $_zorgul_prev == = ]] && (( COMP_CWORD > 1 )); then\n"
    "    _zorgul_prev=${COMP_WORDS[COMP_CWORD-2]}\n"
    "  fi\n"
    "}\n"
    "\n"
    "# Offers the words of $1 that begin with the current word.\n"
    "_zorgul_offer() {\n"
    "  local IFS=$' \\t\\n'\n"
    "  COMPREPLY=($(compgen -W \"$1\" -- \"$_zorgul_cur\"))\n"
    "}\n"
    "\n"
    "# Offers the folders that begin with the current word, one a line so that\n"
    "# a name with spaces stays whole.\n"
    "_zorgul_folders() {\n"
    "  local IFS=$'\\n'\n"
    "  COMPREPLY=($(compgen -d -- \"$_zorgul_cur\"))\n"
    "  compopt -o filenames 2>/dev/null\n"
    "}\n"
    "\n"
    "# Offers the names of the street list (zorgul-find --list-streets) of the\n"
    "# folder that the command line's -C names, or of the lookup's own folder,\n"
    "# that begin with the current word, one a line so that a name with\n"
    "# spaces stays whole.\n"
    "_zorgul_streets() {\n"
    "  local folder=() i word name\n"
    "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
    "    word=${COMP_WORDS[i]}\n"
    "    case $word in\n"
    "      -C) word=${COMP_WORDS[i+1]} ;;\n"
    "      -C?*) word=${word#-C} ;;\n"
    "      *) continue ;;\n"
    "    esac\n"
    "    [[ $word == \"~/\"* ]] && word=$HOME/${word#\"~/\"}\n"
    "    folder=(-C \"$word\")\n"
    "  done\n"
    "  COMPREPLY=()\n"
    "  while IFS= read -r name; do\n"
    "    [[ $name == \"$_zorgul_cur\"* ]] && COMPREPLY+=(\"$name\")\n"
    "  done < <(\"${COMP_WORDS[0]}\" \"${folder[@]}\" --list-streets 2>/dev/null)\n"
    "}\n"
    "\n";

// What the function of a tool does after an option that takes a value.
std::string ValueAction(const CompletionOption& option) {
  switch (option.value) {
    // The joined choices stand between double quotes in the script, and compgen -W splits them at
    // blanks, so a choice must hold no space, quote, dollar sign or backtick. Choices a and b
    // give: _zorgul_offer "a b".
    case CompletionValue::kChoice: return "_zorgul_offer \"" + Joined(option.choices) + "\"";
    case CompletionValue::kFolder: return "_zorgul_folders";
    case CompletionValue::kStreet: return "_zorgul_streets";
    case CompletionValue::kNone:
    case CompletionValue::kFree: break;
  }
  // An explicit empty reply rather than an empty string: the caller puts "; return" right after
  // this text, and bash takes a semicolon with no command before it as a syntax error.
  return "COMPREPLY=()";
}

// The function that completes tool and the complete command that binds it.
std::string ToolFunction(const CompletionTool& tool) {
  // _zorgul_words must run before the case, since it sets the _zorgul_prev tested there and the
  // _zorgul_cur that the helpers filter by.
  std::string text = tool.function + "() {\n  _zorgul_words\n  case $_zorgul_prev in\n";
  std::vector<std::string> forms;
  for (const CompletionOption& option : tool.options) {
    const std::vector<std::string> own = OptionForms(option);
    forms.insert(forms.end(), own.begin(), own.end());
    // An option without a value gets no branch, so the word after it falls through to the general
    // offer below. Its forms are gathered before this skip, so it is still offered itself.
    if (option.value == CompletionValue::kNone) continue;
    // The forms become one case pattern: letter S with name street gives "-S|--street)". The
    // return keeps the general offer from overwriting the value's COMPREPLY.
    text += "    " + Joined(own, "|") + ") " + ValueAction(option) + "; return ;;\n";
  }
  text += "  esac\n";
  const std::string offer = "_zorgul_offer \"" + Joined(forms) + "\"";
  // With a folder operand, options are offered only once a dash is typed; an empty word lists
  // folders.
  if (tool.operand == CompletionValue::kFolder) {
    text += "  if [[ $_zorgul_cur == -* ]]; then\n    " + offer + "\n  else\n    _zorgul_folders\n  fi\n";
  } else {
    // Here every word is matched against the options, so an empty word lists them all and a free
    // text without a dash matches none.
    text += "  " + offer + "\n";
  }
  return text + "}\ncomplete -F " + tool.function + " " + tool.command + "\n";
}

}  // namespace

std::string BashCompletionScript() {
  std::string script = kSharedFunctions;
  const std::vector<CompletionTool> tools = CompletionTools();
  // The shared functions already end in a blank line, so only later tools get one in front.
  for (std::size_t i = 0; i < tools.size(); ++i) script += (i == 0 ? "" : "\n") + ToolFunction(tools[i]);
  return script;
}
