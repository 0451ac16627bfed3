// The tools' message texts.
#include "CommandLineText.h"

#include <cstdio>

std::string PrintableBytes(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte <= 0x7E) {
      shown += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
      shown += escaped;
    }
  }
  return shown;
}

std::string RefusedOption(int optopt, const char* argument) {
  if (optopt == 0 || optopt >= kFirstLongOption) return argument != nullptr ? argument : "";
  // A short option's character; getopt_long keeps it as a (possibly signed)
  // char, so a byte above 0x7F may arrive negative.
  return "-" + PrintableBytes(std::string(1, static_cast<char>(optopt)));
}

std::string VersionText(std::string_view program) {
  return std::string(program) + " (Зоргуль) " ZORGUL_VERSION "\n";
}
