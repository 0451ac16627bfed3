// The messages of the tools and of the menu entry's launcher
// (tools/launcher) in the user's language: the message catalogue
// "zorgul" (GNU gettext's .mo files, one per language, from tools/po), found
// beside the program as ../share/locale/LANGUAGE/LC_MESSAGES/zorgul.mo, so
// that an installed tool (/usr/bin) and one in the build tree (build/tools)
// each find their own. English is the source: a text without a translation,
// or a language without a catalogue, stays English. POSIX systems take the
// language from the locale (LC_ALL, LC_MESSAGES, LANG, and LANGUAGE, through
// the C library's gettext; the C and POSIX locales stay English); Windows
// by the same variables when they are set, as GNU gettext does there, else
// by the user's language of the system's texts (TranslationPosix.cpp,
// TranslationWin32.cpp). Translations are
// UTF-8, as every text of the program. The catalogue is looked for with the
// first text that is translated, so that a run that translates none (the C
// locale, --version in English) reads none; the locale must be set by then
// (TerminalCodeset). Translated is safe from any thread.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Looks for the catalogue of the user's language now rather than with the
// first text, and makes it the program's default for the C library's own
// gettext calls (the launcher's); the tools need not call it.
void StartTranslation();

// The user's language's text for the English text english (a literal that
// the catalogue's template takes from the sources: xgettext
// --keyword=Translated), or english itself. The result lives as long as the
// program.
const char* Translated(const char* english);

// text with each "%s" replaced by the next of values, in order, so that a
// translation can put the values where its language wants them. A "%s"
// beyond the values is left as it is.
std::string Substituted(std::string_view text, std::initializer_list<std::string_view> values);
