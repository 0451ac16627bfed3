// The cases of the code page, for tests only: one table that every converter
// of directory text is held against (the code page's own functions, the
// window layer's conversion and input check, the command-line lookup's
// conversion of what was typed), so that they cannot come to disagree.
#pragma once

#include <cstddef>
#include <string_view>

struct Windows1251Case {
  const char* name;
  std::string_view utf8;  // the text as typed or shown
  bool converts;
  std::string_view bytes;  // its Windows-1251 form, when it converts
  // When it does not: whether utf8 is not UTF-8 at all, where the refused
  // character or the damage starts (0-based) and which character is refused.
  bool malformed = false;
  std::size_t position = 0;
  char32_t character = 0;
};

inline constexpr Windows1251Case kWindows1251Cases[] = {
    {"empty", "", true, ""},
    {"ASCII", "Phone 12-34, flat 7/b", true, "Phone 12-34, flat 7/b"},
    {"ASCII control characters", "\x01\x1B\x7F", true, "\x01\x1B\x7F"},
    {"the first and last capitals and small letters", "АЯая", true, "\xC0\xDF\xE0\xFF"},
    {"Ё and ё, outside the alphabet's run", "Ёлкин ё", true, "\xA8\xEB\xEA\xE8\xED \xB8"},
    {"a surname with initials", "Иванова А.П.", true, "\xC8\xE2\xE0\xED\xEE\xE2\xE0 \xC0.\xCF."},
    {"the number sign", "ул. Мира №7", true, "\xF3\xEB. \xCC\xE8\xF0\xE0 \xB9\x37"},
    {"the euro sign", "€", true, "\x88"},
    {"the unassigned byte 0x98 as U+0098", "\xC2\x98", true, "\x98"},
    {"letters of other Cyrillic alphabets", "ЂџҐґЇї", true, "\x80\x9F\xA5\xB4\xAF\xBF"},
    {"signs of the upper half", "‚—™\u00A0\u00AD»", true, "\x82\x97\x99\xA0\xAD\xBB"},

    {"a letter of the double-struck set", "ℤ", false, "", false, 0, U'\u2124'},
    {"an emoji, beyond the basic plane", "\xF0\x9F\x98\x80", false, "", false, 0, U'\U0001F600'},
    {"a CJK character after letters", "Ива中ов", false, "", false, 6, U'\u4E2D'},
    {"a Latin-1 letter", "Müller", false, "", false, 1, U'\u00FC'},
    {"Greek Omega after signs the code page has", "Ъ‰Ω", false, "", false, 5, U'\u03A9'},
    {"a C1 control other than U+0098", "\xC2\x85", false, "", false, 0, U'\u0085'},
    {"the replacement character", "\xEF\xBF\xBD", false, "", false, 0, U'\uFFFD'},
    {"NUL, which would end a directory text", std::string_view("a\0b", 3), false, "", false, 1, 0},
    {"the first failure counts: a character", "中\xFF", false, "", false, 0, U'\u4E2D'},

    {"a byte that never occurs in UTF-8", "ab\xFF", false, "", true, 2},
    {"the first failure counts: malformed", "\xFF中", false, "", true, 0},
    {"a continuation byte alone", "\x80", false, "", true, 0},
    {"a character cut short at the end", "Ж\xD0", false, "", true, 2},
    {"a lead byte followed by ASCII",
     "\xD0"
     "A",
     false, "", true, 0},
    {"an overlong form of '/'", "\xC0\xAF", false, "", true, 0},
    {"an overlong three-byte form", "x\xE0\x80\xAF", false, "", true, 1},
    {"a surrogate", "\xED\xA0\x80", false, "", true, 0},
    {"past U+10FFFF", "\xF4\x90\x80\x80", false, "", true, 0},
    {"a lead byte past the four-byte forms", "\xF5\x80\x80\x80", false, "", true, 0},
};
