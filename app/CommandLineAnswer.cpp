/*
 * Compares whole words with four spellings and answers with a constant text, so it needs neither
 * the toolkit nor the directory's files.
 */
#include "app/CommandLineAnswer.h"

#include "app/Version.h"

namespace {

// As the tools' --version says it under the C locale.
constexpr const char kVersionText[] =
    "zorgul (Зоргуль) " ZORGUL_VERSION
    "\n"
    "Copyright (C) 2026 The Зоргуль developers\n"
    "License MIT: <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

constexpr const char kUsageText[] =
    "Usage: zorgul\n"
    "       zorgul --help | --version\n"
    "Opens the window of the telephone directory Зоргуль over the files\n"
    "phone.dbf and streets.bin of the current folder. The menu entry starts it\n"
    "through zorgul-launch, which chooses the directory's folder first.\n"
    "\n"
    "  -h, --help     this text\n"
    "  -V, --version  the version\n";

}  // namespace

std::optional<std::string> CommandLineAnswer(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    // Tested before the options, so "-- --version" leaves the loop at its first word and gives no
    // answer.
    if (argument == "--") break;
    // An unknown word is passed over, not refused: "-style fusion --version" reaches its third
    // word and gets the version.
    if (argument == "--version" || argument == "-V") return kVersionText;
    if (argument == "--help" || argument == "-h") return kUsageText;
  }
  return std::nullopt;
}
