// The directory's fields, described once: for each field of TSubscriber, in
// its order, the name by which the command-line lookup asks for it, the
// words its tools use for it, the result list's column, and the field as the
// table holds it. The window, the in-memory rows, the lookup and the sample
// maker all read this table. Constant data; safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/TString.h"
#include "directory/TSubscriber.h"

struct DirectoryField {
  TSubscriber::Field key;  // the field's index in TSubscriber
  // The lookup's name of the field: its option (--phone) and its column of
  // --sort (phone). ASCII, and no two alike.
  const char* option;
  // What the lookup's usage says of the option's value.
  const char* option_help;
  // What the field holds, in the tools' texts ("surname with initials").
  const char* meaning;
  const char* title;  // the result list's column title, UTF-8
  int column_width;   // the result list's column width, in pixels
  // The field in the directory's table: its name and width as the sample
  // maker writes them (another table may name the fields otherwise and make
  // them wider), and whether the table holds the value right-aligned, in
  // which case the width is the one the search aligns the query to.
  const char* dbf_name;
  std::uint8_t width;
  bool right_aligned;
};

// key, option, optionHelp, meaning, title, columnWidth, dbfName, width,
// rightAligned.
inline constexpr auto kDirectoryFields = std::to_array<DirectoryField>({
    {TSubscriber::kPhone, "phone", "the phone number", "phone", "Телефон", 64, "PHONE", 8, true},
    {TSubscriber::kSurname, "name", "the start of the surname with initials (\"Иванова А.\")",
     "surname with initials", "Фамилия И.О.", 128, "NAME", 30, false},
    {TSubscriber::kStreet, "street", "the start of the street", "street", "Улица", 192, "STREET", 30,
     false},
    {TSubscriber::kHouse, "house", "the start of the house number", "house", "Дом", 64, "HOUSE", 5,
     false},
    {TSubscriber::kFlat, "flat", "the start of the flat number", "flat", "Квартира", 64, "FLAT", 5,
     false},
});

// A field added to TSubscriber needs its entry here; DirectoryFields.cpp
// checks that every entry is whole and stands at its field's index.
static_assert(kDirectoryFields.size() == TSubscriber::kFieldCount,
              "kDirectoryFields needs one entry for each field of TSubscriber");

// The index of the field whose lookup name (DirectoryField::option) is name,
// exactly as written, or TSubscriber::kFieldCount when no field has it.
std::uint32_t FieldOfOption(std::string_view name);

// One text of every field, in field order (the member of DirectoryField named
// by text: option or meaning), with ", " between them and last instead before
// the final one: "phone, name, street, house or flat".
TString FieldNames(const char* DirectoryField::*text, const char* last);

// The number of fields in words, for the programs' texts: "five"; digits for
// more than twelve.
TString FieldCountWords();
