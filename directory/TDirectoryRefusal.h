// Why a table cannot serve as the directory's, and how much of one cut short
// is there: the facts, for whoever words them (the tools, in the user's
// language, through their catalogue), with an English Text() for the window's
// standard error and for tests. Plain values; a field's name and type are the
// file's own bytes, which Text() shows escaped.
#pragma once

#include <cstdint>
#include <optional>

#include "core/TString.h"
#include "stream/TDbfRefusal.h"

// The rule of the directory's record that an opened table breaks: at most
// TSubscriber::kFieldCount fields, every one of the character type.
struct TDirectoryMisfit {
  enum Kind {
    kTooManyFields,  // the table has fields fields
    kNotCharacter,   // field (counted from 1) is of type type
  };
  Kind kind = kTooManyFields;
  std::uint32_t fields = 0;  // kTooManyFields: the table's number of fields
  std::uint32_t field = 0;   // kNotCharacter: the field, counted from 1
  TString field_name;        // kNotCharacter: its name as the descriptor gives it
  char type = 0;             // kNotCharacter: its type letter as the file holds it

  // The reason in words, to follow the table's name and a colon ("does not
  // fit the directory's five character fields (phone, name, street, house,
  // flat): field 2 (NAME) is of type 'N', not a character field").
  TString Text() const;
};

// Why the directory's table was refused: the table reader refused it, or it
// opened but its record is not the directory's.
struct TDirectoryRefusal {
  TDbfRefusal reader;                      // Cause kNone when the reader took the table
  std::optional<TDirectoryMisfit> misfit;  // set when the table opened but does not fit

  // The reason in words, to follow the table's name and a colon: the
  // reader's (TDbfRefusal::Text) or the misfit's.
  TString Text() const;
};

// A table that holds fewer records than its header counts (an interrupted
// copy, a full disk): the rest cannot be found.
struct TTableCut {
  std::uint32_t held = 0;     // the records that the file holds whole
  std::uint32_t counted = 0;  // the records that the header counts

  // The warning, to follow "warning: <name>: " ("holds only 12655 of the
  // 200000 records that its header counts; the rest are missing, and no
  // search finds them").
  TString Text() const;
};
