// The tools' message texts.
#include "CommandLineText.h"

#include <cstdint>

#include "PrintableText.h"

std::string PrintableBytes(std::string_view text) {
  return PrintableText(text.data(), static_cast<std::uint32_t>(text.size())).Data();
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
