// The named values of the lookup's options that choose one of a few ways:
// --color and --deleted, each in one table that the option parser, the usage
// and the shell completion all read (as OutputEncoding.h holds --encoding's).
// Constant data: thread-safe.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "stream/SearchRules.h"

// When the matched part of each cell is marked in colour.
enum class FindColor {
  kAuto,    // on a terminal that shows colour, unless NO_COLOR is set
  kAlways,  // wherever the rows go
  kNever,
};

template <typename Value>
struct NamedChoice {
  const char* name;
  Value value;
};

// In the order in which the usage lists them.
inline constexpr NamedChoice<FindColor> kFindColors[] = {
    {"auto", FindColor::kAuto},
    {"always", FindColor::kAlways},
    {"never", FindColor::kNever},
};

inline constexpr NamedChoice<TDeletedRecords> kDeletedChoices[] = {
    {"list", TDeletedRecords::kList},
    {"skip", TDeletedRecords::kSkip},
    {"only", TDeletedRecords::kOnly},
};

// The value named name in choices; none for any other text.
template <typename Value>
std::optional<Value> ChoiceOfName(std::span<const NamedChoice<Value>> choices, std::string_view name) {
  for (const NamedChoice<Value>& choice : choices) {
    if (name == choice.name) return choice.value;
  }
  return std::nullopt;
}
