// The lookup's words for a table that it cannot use, in the user's language:
// why the directory's table was refused (the table reader's refusal with its
// numbers, or the rule of the directory's record that the table breaks), and
// the warning for a table cut short. The layers beneath give the facts
// (TDirectoryRefusal.h); the words are the catalogue's. A field's name and
// type are the file's bytes, shown escaped. Free functions; call them from
// one thread (the catalogue's words are looked up on first use).
#pragma once

#include <string>

#include "directory/TDirectoryRefusal.h"

// The reason, to follow the table's name and a colon ("cannot be opened: No
// such file or directory", "is damaged: field 3 (STREET) must start at byte
// 39 of the record (was 5, the displacement at byte offset 108)").
std::string RefusalText(const TDirectoryRefusal& refusal);

// The warning, to follow "warning: <name>: " ("holds only 12655 of the
// 200000 records that its header counts; the rest are missing, and no
// search finds them").
std::string CutTableText(const TTableCut& cut);
