// The completion script, put together from the tables of the tools.
#include "tools/completion/BashCompletion.h"

#include <vector>

#include "directory/DirectoryFields.h"
#include "tools/lookup/FindOptions.h"
#include "tools/lookup/OutputEncoding.h"

namespace {

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

}  // namespace

std::string BashCompletionScript() {
  std::vector<std::string> columns;
  std::vector<std::string> field_options;
  for (const DirectoryField& field : kDirectoryFields) {
    columns.emplace_back(field.option);
    field_options.push_back(std::string("--") + field.option);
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
  valued.emplace_back("--limit");
  std::string valued_pattern;
  for (const std::string& option : valued) valued_pattern += (valued_pattern.empty() ? "" : "|") + option;

  return "# bash completion of zorgul-find and zorgul-sample, made from the tools'\n"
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
