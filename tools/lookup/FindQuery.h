// The query that the lookup's options ask for, as the table's search takes
// it: the texts in the directory's Windows-1251, a phone by its digits, where
// in its field each text lies (SearchRules.h), and, once the table is open,
// the phone brought to the table's own width and every field asked for
// checked against the table's fields. Plain functions; the query is filled
// in place, since TSubscriber is not copied.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "directory/TSubscriber.h"
#include "stream/SearchRules.h"
#include "stream/TStreamDbf.h"
#include "tools/lookup/FindOptions.h"

struct FindQuery {
  TSubscriber texts;  // one per field; empty for a field not given
  std::array<TFieldMatch, TSubscriber::kFieldCount> matches{};
};

// A phone number as typed with the dashes, spaces and brackets that people
// write it with ("22-89-355", "(22) 89 355"): its other bytes, in order.
std::string PhoneDigits(const std::string& typed);

// Fills query from options, whose texts are in codeset (the terminal's;
// ArgumentCodeset gives the arguments' own): none when it could, otherwise
// why, named by the option of the text that has no Windows-1251 form.
std::optional<std::string> MakeFindQuery(const FindOptions& options, const std::string& codeset,
                                         FindQuery& query);

// Fits query to table: none when every field that options give a text for
// is a field of table, and the phone, matched whole, is then brought to the
// table's own width of it (AlignQuery); otherwise why, to follow the table's
// name and a colon: the field that it lacks, and the fields it has.
std::optional<std::string> FitFindQuery(const FindOptions& options, const TStreamDbf& table,
                                        FindQuery& query);
