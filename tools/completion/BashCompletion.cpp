// The completion script, put together from the tables of the tools.
#include "tools/completion/BashCompletion.h"

#include <span>
#include <string>
#include <vector>

#include "directory/DirectoryFields.h"
#include "tools/lookup/FindChoices.h"
#include "tools/lookup/FindOptions.h"
#include "tools/lookup/OutputEncoding.h"

namespace {

std::string Joined(const std::vector<std::string>& words, const char* between = " ") {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : between) + word;
  return text;
}

// The names of a table of choices, for the words that an option offers.
template <typename Value>
std::string ChoiceWords(std::span<const NamedChoice<Value>> choices) {
  std::vector<std::string> names;
  for (const NamedChoice<Value>& choice : choices) names.emplace_back(choice.name);
  return Joined(names);
}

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

}  // namespace

std::string BashCompletionScript() {
  std::vector<std::string> columns;
  std::vector<std::string> field_options;  // but the street's, which offers the street list
  std::vector<std::string> street_options;
  for (const DirectoryField& field : kDirectoryFields) {
    columns.emplace_back(field.option);
    std::vector<std::string>& options =
        field.key == TSubscriber::kStreet ? street_options : field_options;
    options.push_back(std::string("--") + field.option);
    options.push_back(std::string("-") + FieldLetter(field.key));
  }
  std::vector<std::string> encodings;
  for (const OutputEncodingName& entry : kOutputEncodings) encodings.emplace_back(entry.name);
  // Each option of the lookup's table, its short form before its long one.
  std::vector<std::string> find_options;
  for (const FindOption& option : FindOptionTable()) {
    if (option.letter != 0) find_options.push_back(std::string("-") + option.letter);
    if (option.name != nullptr) find_options.push_back(std::string("--") + option.name);
  }
  std::vector<std::string> valued = field_options;
  valued.emplace_back("--phone-start");
  valued.emplace_back("--limit");
  const std::string valued_pattern = Joined(valued, "|");

  return std::string(kSharedFunctions) +
         "_zorgul_find() {\n"
         "  _zorgul_words\n"
         "  case $_zorgul_prev in\n"
         "    -C) _zorgul_folders; return ;;\n"
         "    --sort) _zorgul_offer \"" +
         Joined(columns) +
         "\"; return ;;\n"
         "    --encoding) _zorgul_offer \"" +
         Joined(encodings) +
         "\"; return ;;\n"
         "    --deleted) _zorgul_offer \"" +
         ChoiceWords<TDeletedRecords>(kDeletedChoices) +
         "\"; return ;;\n"
         "    --color) _zorgul_offer \"" +
         ChoiceWords<FindColor>(kFindColors) +
         "\"; return ;;\n"
         "    " +
         Joined(street_options, "|") +
         ") _zorgul_streets; return ;;\n"
         "    " +
         valued_pattern +
         ") COMPREPLY=(); return ;;\n"
         "  esac\n"
         "  _zorgul_offer \"" +
         Joined(find_options) +
         "\"\n"
         "}\n"
         "complete -F _zorgul_find zorgul-find\n"
         "\n"
         "_zorgul_sample() {\n"
         "  _zorgul_words\n"
         "  case $_zorgul_prev in\n"
         "    --records|--seed) COMPREPLY=(); return ;;\n"
         "  esac\n"
         "  if [[ $_zorgul_cur == -* ]]; then\n"
         "    _zorgul_offer \"--records --seed --force -h --help -V --version\"\n"
         "  else\n"
         "    _zorgul_folders\n"
         "  fi\n"
         "}\n"
         "complete -F _zorgul_sample zorgul-sample\n";
}
