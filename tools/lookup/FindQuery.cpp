// The lookup's query, from the texts typed to the table's own layout.
#include "tools/lookup/FindQuery.h"

#include "core/PrintableText.h"
#include "directory/DirectoryFields.h"
#include "directory/SearchCommand.h"
#include "tools/terminal/Terminal.h"
#include "tools/terminal/TextEncoding.h"
#include "tools/terminal/Translation.h"

// Builds the search query in two steps that share one FindQuery. MakeFindQuery needs only the
// options and the codeset; FitFindQuery needs the open table and runs second, because it reads the
// phone's match rule that the first step set. Both return nullopt on success and a message on
// failure. PhoneDigits drops only dashes, spaces and round brackets, so a letter or a plus sign
// stays in the text.
std::string PhoneDigits(const std::string& typed) {
  std::string digits;
  for (const char c : typed) {
    if (c != '-' && c != ' ' && c != '(' && c != ')') digits += c;
  }
  return digits;
}

std::optional<std::string> MakeFindQuery(const FindOptions& options, const std::string& codeset,
                                         FindQuery& query) {
  for (const DirectoryField& field : kDirectoryFields) {
    const std::optional<std::string>& input = options.inputs[field.key];
    if (!input) continue;
    std::string text;
    if (const std::optional<std::string> error =
            ToDirectoryText(*input, ArgumentCodeset(codeset).c_str(), text)) {
      const char* option =
          field.key == TSubscriber::kPhone && options.phone_start ? "phone-start" : field.option;
      // The first text that cannot be converted ends the loop, leaving the fields before it
      // already filled in query.
      return std::string("--") + option + ": " + *error;
    }
    // "(22) 89-355" becomes "2289355"; a text of separators alone becomes empty.
    if (field.key == TSubscriber::kPhone) text = PhoneDigits(text);
    query.texts.Value(field.key).Assign(text.c_str());
    query.matches[field.key] = options.anywhere ? TFieldMatch::kInside : TFieldMatch::kStart;
  }
  // Set after the loop so that it replaces the rule given there, even with --anywhere.
  if (options.phone_start) query.matches[TSubscriber::kPhone] = TFieldMatch::kAfterSpaces;
  return std::nullopt;
}

std::optional<std::string> FitFindQuery(const FindOptions& options, const TStreamDbf& table,
                                        FindQuery& query) {
  if (table.Fields.Count == 0) return std::string(Translated("the table has no fields"));
  for (const DirectoryField& field : kDirectoryFields) {
    // A field's key is its position in the table: with five fields, keys 0 to 4 pass and key 5 is
    // reported.
    if (!options.inputs[field.key] || field.key < table.Fields.Count) continue;
    // The table's names are the file's bytes: shown escaped.
    std::string names;
    for (std::uint32_t i = 0; i < table.Fields.Count; ++i) {
      // Three names read "A, B and C".
      if (i > 0) names += i + 1 == table.Fields.Count ? Translated(" and ") : ", ";
      names += PrintableText(table.Fields.Get(i)->Name).Data();
    }
    const char* option =
        field.key == TSubscriber::kPhone && options.phone_start ? "phone-start" : field.option;
    return Substituted(Translated("the table has no field for %s (the %s): its fields are %s"),
                       {std::string("--") + option, Translated(field.meaning), names});
  }
  // A number matched whole is compared with the whole field, as the table
  // holds it right-aligned.
  if (query.matches[TSubscriber::kPhone] == TFieldMatch::kStart) AlignQuery(query.texts, table);
  return std::nullopt;
}
