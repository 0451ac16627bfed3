// The tools' message texts.
#include "tools/terminal/CommandLineText.h"

#include <algorithm>
#include <cstdint>

#include "app/Version.h"
#include "core/PrintableText.h"
#include "tools/terminal/Translation.h"

std::string PrintableBytes(std::string_view text) {
  // The size goes along with the pointer, so a NUL inside text does not end it; the result is
  // copied into the std::string before the temporary PrintableText goes.
  return PrintableText(text.data(), static_cast<std::uint32_t>(text.size())).Data();
}

std::string RefusedOption(int optopt, const char* argument) {
  // A long option is shown from argument alone, and a null argument gives an empty text, since a
  // std::string may not be built from null.
  if (optopt == 0 || optopt >= kFirstLongOption) return argument != nullptr ? argument : "";
  // A short option's character; getopt_long keeps it as a (possibly signed)
  // char, so a byte above 0x7F may arrive negative.
  return "-" + PrintableBytes(std::string(1, static_cast<char>(optopt)));
}

std::string CopyrightText() {
  return std::string(Translated("Copyright (C) 2026 The Зоргуль developers")) + "\n" +
         Translated("License MIT: <https://opensource.org/licenses/MIT>.") + "\n" +
         Translated("This is free software: you are free to change and redistribute it.") + "\n" +
         Translated("There is NO WARRANTY, to the extent permitted by law.") + "\n";
}

std::string VersionText(std::string_view program) {
  return std::string(program) + " (Зоргуль) " ZORGUL_VERSION "\n" + CopyrightText();
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  // The top two bits of a continuation byte are 10: "ж" is D0 B6, where D0 & C0 is C0 and counts,
  // and B6 & C0 is 80 and does not, so the letter counts once.
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

std::string WrappedItems(const std::vector<std::string>& items, std::size_t indent) {
  std::string text;
  std::size_t column = indent;
  bool line_empty = true;
  for (const std::string& item : items) {
    const std::size_t length = CharacterCount(item);
    // The 1 is the joining space: from column 40 an item of 37 ends at 78 and stays, one of 38
    // would end at 79 and wraps. An item at the start of a line is never wrapped, however long, or
    // it would leave an empty line before it.
    if (!line_empty && column + 1 + length > kUsageWidth) {
      text += '\n';
      text.append(indent, ' ');
      column = indent;
      line_empty = true;
    }
    if (!line_empty) {
      text += ' ';
      ++column;
    }
    text += item;
    column += length;
    line_empty = false;
  }
  return text;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < text.size()) {
    // Without a further space find gives npos; min makes that the size, so that end + 1 ends the
    // loop instead of overflowing to 0 and starting over.
    const std::size_t end = std::min(text.find(' ', start), text.size());
    // Leading, doubled or trailing spaces give end == start and no empty word.
    if (end > start) words.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}
