// The word lists of the sample directory, in Windows-1251: surnames in their
// male and female forms, the letters of initials with their shares, and the
// streets of the city in the order of the street list (the most common
// first). They are converted once from the UTF-8 texts of the source, on
// first use; the object lives until the program ends. Not thread-safe on
// first use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SampleWords {
  // Index-aligned: femaleSurnames[i] is the female form of maleSurnames[i]
  // (the same text for surnames that do not change).
  std::vector<std::string> male_surnames;
  std::vector<std::string> female_surnames;
  // Letters of first names and of patronymics, with their relative shares.
  std::vector<std::string> name_initials;
  std::vector<std::uint32_t> name_initial_shares;
  std::vector<std::string> patronymic_initials;
  std::vector<std::uint32_t> patronymic_initial_shares;
  // Distinct street names, each at most 30 bytes, in the street list's order.
  std::vector<std::string> streets;
  // The letters that follow a house number ("7а").
  std::vector<std::string> house_letters;
};

const SampleWords& GetSampleWords();
