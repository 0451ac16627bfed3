// The English words of a refused or cut table.
#include "directory/TDirectoryRefusal.h"

#include "core/NumberText.h"
#include "core/PrintableText.h"
#include "directory/DirectoryFields.h"

TString TDirectoryMisfit::Text() const {
  const TString misfit = "does not fit the directory's " + FieldCountWords() + " character fields (" +
                         FieldNames(&DirectoryField::option, ", ") + "): ";
  // The count is the only fact this kind sets. Every other kind falls through to the wording about
  // one field, so a new Kind needs its own branch before that line.
  if (kind == kTooManyFields) return misfit + "it has " + DecString(fields) + " fields";
  return misfit + "field " + DecString(field) + " (" + PrintableText(field_name) + ") is of type '" +
         PrintableText(&type, 1) + "', not a character field";
}

// The misfit goes first: it is set only when the table opened, and the reader then has no cause to
// word.
TString TDirectoryRefusal::Text() const { return misfit ? misfit->Text() : reader.Text(); }

TString TTableCut::Text() const {
  return "holds only " + DecString(held) + " of the " + DecString(counted) +
         " records that its header counts; the rest are missing, and no search finds them";
}
