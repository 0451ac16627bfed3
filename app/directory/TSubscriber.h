// TSubscriber: one directory entry as five strings in the order of the
// table's fields (phone, surname with initials, street, house, flat). It is
// the query of a search and one result row; Fields() hands the five strings
// to the table's search and record reader as one sequence. Owns its strings;
// never copied. Not thread-safe.
#pragma once

#include <cstdint>
#include <span>

#include "TString.h"

class TSubscriber {
 public:
  static constexpr std::uint32_t kFieldCount = 5;

  TSubscriber() = default;
  TSubscriber(const TSubscriber&) = delete;
  TSubscriber& operator=(const TSubscriber&) = delete;

  // The field with that index, writable: 0 Phone, 1 Surname, 2 Street,
  // 3 House, 4 Flat; any other index gives Phone.
  TString& Value(std::uint32_t index);
  std::span<TString, kFieldCount> Fields() { return values; }
  std::span<const TString, kFieldCount> Fields() const { return values; }

 private:
  TString values[kFieldCount];

 public:
  TString& Phone = values[0];
  TString& Surname = values[1];
  TString& Street = values[2];
  TString& House = values[3];
  TString& Flat = values[4];
};
