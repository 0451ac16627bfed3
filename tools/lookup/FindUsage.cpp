// The usage of zorgul-find, put together from the field table and the
// catalogue's texts: the synopsis, the description, the list of options and
// what follows it.
#include "tools/lookup/FindUsage.h"

#include <cctype>
#include <cstddef>
#include <vector>

#include "directory/DirectoryFields.h"
#include "directory/TSubscriber.h"
#include "tools/lookup/FindOptions.h"
#include "tools/terminal/CommandLineText.h"
#include "tools/terminal/Translation.h"

namespace {

// The column at which the help of an option starts.
constexpr std::size_t kHelpColumn = 18;

// The letter that stands for a field option's value in the usage: P for
// --phone.
std::string ValueLetter(const DirectoryField& field) {
  const auto first = static_cast<unsigned char>(field.option[0]);
  return std::string(1, static_cast<char>(std::toupper(first)));
}

// One entry of the usage's option list: the option in a column of its own,
// its help wrapped beside it, or from the next line on when the option
// fills its column.
std::string OptionLine(const std::string& option, const std::string& help) {
  std::string line = "  " + option;
  std::size_t column = line.size();
  if (column >= kHelpColumn) {
    line += '\n';
    column = 0;
  }
  line.append(kHelpColumn - column, ' ');
  return line + WrappedItems(Words(help), kHelpColumn) + "\n";
}

// A paragraph of words, wrapped from its first column, with its line end.
std::string Paragraph(const std::string& words) { return WrappedItems(Words(words), 0) + "\n"; }

// What the usage says where the systems differ, in the user's language: a
// POSIX terminal reads and takes bytes in the locale's encoding; Windows
// gives the arguments in UTF-16 and a console takes characters, so that
// there only a file or a pipe has an encoding, UTF-8 by default
// (TerminalWin32.cpp). The folder is chosen on Windows by the window's own
// rules, and Windows has neither manual pages nor xargs.
struct SystemWords {
  const char* folder;     // the directory's folder without -C
  const char* arguments;  // the sentence on the texts given
  const char* null;       // the help of -0
  const char* encoding;   // the help of --encoding
  const char* output;     // the paragraph on the output, before its example
  const char* program;    // the program's name in the example
  std::string manual;     // the last line, where the manual is; empty for none
};

SystemWords UsageSystemWords() {
#ifdef _WIN32
  return {
      Translated("the directory's folder as the window finds it: ZORGUL_DIRECTORY, else the folder "
                 "remembered for the user or set at installation, else the current folder"),
      Translated("Texts are taken as Windows gives them, in UTF-16, so that every character "
                 "arrives whole whatever the console's code page, and looked up in Windows-1251."),
      Translated("end each line (and the header of --tsv) with a NUL instead of LF (--encoding "
                 "saved: CR LF), for a program that splits its input at NUL, which no field can "
                 "hold"),
      Translated("the encoding of the output, the usage and the messages to a file or a pipe (a "
                 "console is written in characters, which it shows whatever its code page): utf8 "
                 "(the default, which Notepad and PowerShell read, without a byte-order mark), "
                 "locale (the console's code page, or the ANSI code page without a console, with ? "
                 "for a character that it lacks), or saved (exactly the bytes that \"Сохранить\" "
                 "writes: the table's own Windows-1251, lines ended by CR LF)"),
      Translated("Output: the lines that the window's \"Сохранить\" writes for the same rows, one "
                 "line per row, each cell followed by two spaces, ended by LF. A console gets "
                 "them as characters, in the window's letters whatever its code page; a file or "
                 "a pipe gets them in UTF-8, as it gets the usage and the messages. --encoding "
                 "saved writes the saved file's own bytes (Windows-1251, CR LF) to a file or a "
                 "pipe, for a file that equals the window's:"),
      "zorgul-find.exe",
      std::string(),
  };
#else
  return {
      Translated("the directory's folder as the menu's launcher chooses it: ZORGUL_DIRECTORY, else "
                 "the first line of ~/.config/zorgul/directory, else the current folder"),
      Translated("Texts are taken in the terminal's encoding (UTF-8 in the C or POSIX locale) and "
                 "looked up in Windows-1251."),
      Translated("end each line (and the header of --tsv) with a NUL instead of LF "
                 "(--encoding saved: CR LF), for xargs -0"),
      Translated("the encoding of the output: locale (the default: the locale's, with ? for a "
                 "character that it lacks), utf8, or saved (exactly the bytes that \"Сохранить\" "
                 "writes: the table's own Windows-1251, lines ended by CR LF)"),
      Translated("Output: the lines that the window's \"Сохранить\" writes for the same rows, one "
                 "line per row, each cell followed by two spaces, but in the locale's encoding "
                 "(UTF-8 in the C or POSIX locale) and ended by LF, wherever they go, so that "
                 "grep, sort and a terminal read them alike. --encoding saved writes the saved "
                 "file's own bytes (Windows-1251, CR LF), for a file that equals the window's:"),
      "zorgul-find",
      std::string(Translated("The manual:")) + " man zorgul-find\n",
  };
#endif
}

// "Usage: zorgul-find [-C DIR] ...", wrapped under its first option, and the
// line of --help and --version beneath it.
std::string Synopsis() {
  const std::string start = std::string(Translated("Usage:")) + " zorgul-find ";
  std::vector<std::string> synopsis = {"[-C DIR]"};
  for (const DirectoryField& field : kDirectoryFields) {
    synopsis.push_back(std::string("[--") + field.option + " " + ValueLetter(field) + "]");
  }
  synopsis.insert(synopsis.end(),
                  {"[--phone-start P]", "[--anywhere]", "[-i]", "[--deleted list|skip|only]",
                   "[--limit N | --all]", "[--sort COLUMN]", "[-c | -q]", "[--tsv | --json]", "[-0]",
                   "[--encoding saved|utf8|locale]", "[--color auto|always|never]", "[SURNAME]"});
  const std::size_t indent = CharacterCount(start);
  return start + WrappedItems(synopsis, indent) + "\n" +
         std::string(indent - std::string("zorgul-find ").size(), ' ') +
         "zorgul-find --list-streets [-C DIR]\n" +
         std::string(indent - std::string("zorgul-find ").size(), ' ') +
         "zorgul-find --help | --version\n";
}

// What the lookup does, and how it takes the texts given.
std::string Description(const SystemWords& words) {
  const std::string phone_width = std::to_string(kDirectoryFields[TSubscriber::kPhone].width);
  return Paragraph(
             Substituted(
                 Translated(
                     "Lists the subscribers of the directory table phone.dbf (in DIR; without -C in "
                     "%s) exactly as the window's \"Поиск\" does: every record whose fields "
                     "begin with the texts given, byte for byte (case counts unless -i is given), in "
                     "record order. A word without an option is the start of the surname, as --name "
                     "gives it. The phone is matched against the whole phone field, at the table's own "
                     "width (%s bytes in the directory's table), with spaces in front as the field "
                     "holds it; the dashes, spaces and brackets of a number as people write it "
                     "(22-89-355) are passed over."),
                 {words.folder, phone_width}) +
             " " + words.arguments) +
         Paragraph(
             Translated("A query on a field that the table does not have is an error that names it. "
                        "Records marked deleted are listed, as the window lists them (dbfread and GDAL "
                        "skip them): --deleted chooses."));
}

// The entries of the options that choose the rows: the folder, the fields,
// the case, the number of rows and their order.
std::string RowOptions() {
  std::string text = OptionLine("-C DIR", Translated("the folder that holds phone.dbf"));
  for (const DirectoryField& field : kDirectoryFields) {
    text += OptionLine(
        std::string("-") + FieldLetter(field.key) + ", --" + field.option + " " + ValueLetter(field),
        Translated(field.option_help));
  }
  text += OptionLine("--phone-start P", Translated("the numbers that begin with the digits P"));
  text += OptionLine("--anywhere",
                     Translated("each text matches anywhere inside its field instead of at its start (a "
                                "surname inside a double one, a street without its \"ул.\")"));
  text += OptionLine("-i, --ignore-case",
                     Translated("letters match whatever their case, Cyrillic and Latin, and \"е\" "
                                "matches \"ё\"; the window's own search compares bytes"));
  text += OptionLine("--deleted WHICH",
                     Translated("the records marked deleted: list (the default: listed as the others, "
                                "as the window does), skip, or only"));
  text += OptionLine(
      "--limit N", Translated("at most N rows (default 257, as the window shows); when the limit leaves "
                              "rows out, standard error says how many match"));
  text += OptionLine("--all", Translated("every matching row"));
  // The columns start a line of their own, so that the text before them
  // keeps its break whatever their number.
  text += OptionLine("--sort COLUMN",
                     Translated("sort the rows as a click on the window's column header does:"));
  text += std::string(kHelpColumn, ' ') +
          WrappedItems(
              Words(std::string(FieldNames(&DirectoryField::option, Translated(" or ")).Data()) + " " +
                    Translated("(the rows in the same places as the window's, for any number of "
                               "them)")),
              kHelpColumn) +
          "\n";
  return text;
}

// The entries of the options that choose how the rows are written, and of
// --help and --version.
std::string OutputOptions(const SystemWords& words) {
  const std::string names = FieldNames(&DirectoryField::option, Translated(" and ")).Data();
  std::string text =
      OptionLine("-c, --count", Translated("the number of matching records instead of the rows"));
  text += OptionLine("-q, --quiet",
                     Translated("nothing written: the exit status answers whether any record matches"));
  text += OptionLine(
      "--tsv", Substituted(Translated("tab-separated values for scripts instead of the saved lines: a "
                                      "header line of the column names (%s), then one line per row, the "
                                      "cells separated by a tab, lines ended by LF, in UTF-8 unless "
                                      "--encoding is given; a tab, LF, CR or backslash in a cell is "
                                      "written as \\t, \\n, \\r or \\\\"),
                           {names}));
  text += OptionLine("-0, --null", words.null);
  text += OptionLine("--encoding E", words.encoding);
  text += OptionLine("--json",
                     Translated("one JSON object a line (JSON Lines) in UTF-8: the record's number, "
                                "whether it is marked deleted, and the cells under the names of --tsv"));
  text += OptionLine("--utf8", Translated("the same as --encoding utf8"));
  text += OptionLine("--color WHEN",
                     Translated("mark the matched part of each cell in colour: auto (the default: on a "
                                "terminal, unless NO_COLOR is set), always, or never"));
  text += OptionLine("--list-streets",
                     Translated("the names of the folder's street list (streets.bin), one a line"));
  text += OptionLine("-h, --help", Translated("this text"));
  text += OptionLine("-V, --version", Translated("the version"));
  return text;
}

// The output with its example, the exit status and the manual.
std::string Epilogue(const SystemWords& words) {
  const std::string example = std::string("  ") + words.program + " --encoding saved > list.txt\n";
  const std::string end =
      Paragraph(words.output) + example +
      Paragraph(Translated("On a terminal the columns are aligned to their widest cell; a file or a pipe "
                           "gets the lines as they are.")) +
      Paragraph(Translated("Exit status: 0 when rows were found, 1 when none, 2 on an error (with -q "
                           "and -c too)."));
  return words.manual.empty() ? end : end + "\n" + words.manual;
}

}  // namespace

std::string FindUsageText() {
  const SystemWords words = UsageSystemWords();
  return Synopsis() + Description(words) + "\n" + RowOptions() + OutputOptions(words) + "\n" +
         Epilogue(words);
}
