// The tools' options as their completions offer them.
#include "tools/completion/CompletionOptions.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "directory/DirectoryFields.h"
#include "tools/lookup/FindChoices.h"
#include "tools/lookup/FindOptions.h"
#include "tools/lookup/OutputEncoding.h"

namespace {

// The first words of the help of the lookup's options that are no field's,
// as its usage (FindUsage.cpp) begins them, by long form (or short one for
// an option without a long form).
struct OptionAbout {
  std::string_view option;
  const char* about;
};
constexpr OptionAbout kFindAbouts[] = {
    {"C", "the folder that holds phone.dbf"},
    {"phone-start", "the numbers that begin with the digits"},
    {"anywhere", "each text matches anywhere inside its field"},
    {"ignore-case", "letters match whatever their case"},
    {"deleted", "the records marked deleted"},
    {"limit", "at most N rows"},
    {"all", "every matching row"},
    {"sort", "sort the rows as the window does"},
    {"count", "the number of matching records"},
    {"quiet", "nothing written and the exit status answers"},
    {"tsv", "tab-separated values for scripts"},
    {"null", "end each line with a NUL"},
    {"encoding", "the encoding of the output"},
    {"json", "one JSON object a line"},
    {"utf8", "the same as --encoding utf8"},
    {"color", "mark the matched part of each cell in colour"},
    {"list-streets", "the names of the street list"},
    {"help", "this text"},
    {"version", "the version"},
};

// The first words of text: up to its first bracket, colon, semicolon,
// comma or quote, so that a shell's description needs no quoting of them.
std::string FirstWords(std::string_view text) {
  const std::size_t end = text.find_first_of("(:;,\"'[]\\");
  std::string_view words = text.substr(0, end);
  while (!words.empty() && words.back() == ' ') words.remove_suffix(1);
  return std::string(words);
}

template <typename Value>
std::vector<std::string> ChoiceNames(std::span<const NamedChoice<Value>> choices) {
  std::vector<std::string> names;
  for (const NamedChoice<Value>& choice : choices) names.emplace_back(choice.name);
  return names;
}

// The choices of an option of the lookup that takes one of a few names;
// none for any other option.
std::vector<std::string> FindChoices(std::string_view name) {
  if (name == "sort") {
    std::vector<std::string> columns;
    for (const DirectoryField& field : kDirectoryFields) columns.emplace_back(field.option);
    return columns;
  }
  if (name == "encoding") {
    std::vector<std::string> encodings;
    for (const OutputEncodingName& entry : kOutputEncodings) encodings.emplace_back(entry.name);
    return encodings;
  }
  if (name == "deleted") return ChoiceNames<TDeletedRecords>(kDeletedChoices);
  if (name == "color") return ChoiceNames<FindColor>(kFindColors);
  return {};
}

// An option of the lookup's table as its completion offers it.
CompletionOption FindCompletionOption(const FindOption& option) {
  CompletionOption entry;
  entry.letter = option.letter;
  if (option.name != nullptr) entry.name = option.name;
  const std::string key = entry.name.empty() ? std::string(1, entry.letter) : entry.name;
  for (const OptionAbout& about : kFindAbouts) {
    if (about.option == key) entry.about = FirstWords(about.about);
  }
  const DirectoryField* field = nullptr;
  for (const DirectoryField& each : kDirectoryFields) {
    if (key == each.option) field = &each;
  }
  if (field != nullptr) entry.about = FirstWords(field->option_help);
  if (option.value == FindOptionValue::kNone) return entry;
  entry.choices = FindChoices(key);
  if (key == "C") {
    entry.value = CompletionValue::kFolder;
  } else if (field != nullptr && field->key == TSubscriber::kStreet) {
    entry.value = CompletionValue::kStreet;
  } else {
    entry.value = entry.choices.empty() ? CompletionValue::kFree : CompletionValue::kChoice;
  }
  return entry;
}

}  // namespace

std::vector<CompletionTool> CompletionTools() {
  CompletionTool find{"zorgul-find", "_zorgul_find", {}, CompletionValue::kFree};
  for (const FindOption& option : FindOptionTable()) find.options.push_back(FindCompletionOption(option));
  // The sample maker's options, as its usage (ZorgulSample.cpp) lists them.
  CompletionTool sample{"zorgul-sample",
                        "_zorgul_sample",
                        {
                            {0, "records", "the number of records", CompletionValue::kFree, {}},
                            {0, "seed", "the seed of the made-up data", CompletionValue::kFree, {}},
                            {0, "force", "replace phone.dbf and streets.bin", CompletionValue::kNone, {}},
                            {'h', "help", "this text", CompletionValue::kNone, {}},
                            {'V', "version", "the version", CompletionValue::kNone, {}},
                        },
                        CompletionValue::kFolder};
  return {find, sample};
}

std::vector<std::string> OptionForms(const CompletionOption& option) {
  std::vector<std::string> forms;
  if (option.letter != 0) forms.push_back(std::string("-") + option.letter);
  if (!option.name.empty()) forms.push_back("--" + option.name);
  return forms;
}

std::string Joined(const std::vector<std::string>& words, const char* between) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : between) + word;
  return text;
}
