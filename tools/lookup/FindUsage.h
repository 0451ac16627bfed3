// The usage of zorgul-find, the text of its --help, in the user's language:
// the synopsis, what the lookup does, the options and the output. The field
// options, what it says of them, the columns of --sort and the names of the
// TSV header come from the directory's field table. Call after
// StartTranslation; keeps no state.
#pragma once

#include <string>

// The whole usage, its paragraphs wrapped at kUsageWidth as their language
// makes them long, ended by a line end.
std::string FindUsageText();
