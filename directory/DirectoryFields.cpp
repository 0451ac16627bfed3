// The checks of the directory's field table, and the texts made from it.
#include "directory/DirectoryFields.h"

#include <iterator>

#include "core/NumberText.h"

namespace {

constexpr bool Filled(const char* text) { return text != nullptr && *text != '\0'; }

// Each entry stands at its field's index and has every part filled in, and no
// two entries share a name of the lookup's or of the table's.
constexpr bool TableIsWhole() {
  for (std::uint32_t i = 0; i < kDirectoryFields.size(); ++i) {
    const DirectoryField& field = kDirectoryFields[i];
    if (field.key != i || !Filled(field.option) || !Filled(field.option_help) || !Filled(field.meaning) ||
        !Filled(field.title) || field.column_width <= 0 || !Filled(field.dbf_name) || field.width == 0) {
      return false;
    }
    for (std::uint32_t j = 0; j < i; ++j) {
      if (std::string_view(field.option) == kDirectoryFields[j].option ||
          std::string_view(field.dbf_name) == kDirectoryFields[j].dbf_name) {
        return false;
      }
    }
  }
  return true;
}

static_assert(TableIsWhole(),
              "each entry of kDirectoryFields stands at its field's index (key), has every part "
              "filled in, and names its field as no other entry does");

}  // namespace

std::uint32_t FieldOfOption(std::string_view name) {
  for (const DirectoryField& field : kDirectoryFields) {
    if (name == field.option) return field.key;
  }
  return TSubscriber::kFieldCount;
}

TString FieldNames(const char* DirectoryField::*text, const char* last) {
  TString names;
  for (std::size_t i = 0; i < kDirectoryFields.size(); ++i) {
    if (i > 0) names = names + (i + 1 == kDirectoryFields.size() ? last : ", ");
    names = names + kDirectoryFields[i].*text;
  }
  return names;
}

TString FieldCountWords() {
  static constexpr const char* kWords[] = {"one",   "two",   "three", "four", "five",   "six",
                                           "seven", "eight", "nine",  "ten",  "eleven", "twelve"};
  static_assert(TSubscriber::kFieldCount >= 1);
  return TSubscriber::kFieldCount <= std::size(kWords) ? TString(kWords[TSubscriber::kFieldCount - 1])
                                                       : DecString(TSubscriber::kFieldCount);
}
