// TSubscriber: one directory entry as one string per field of the table, in
// the table's order (Field). It is the query of a search and one result row;
// Fields() hands the strings to the table's search and record reader as one
// sequence. What each field is called and how it is shown is in
// DirectoryFields.h. Owns its strings; never copied. Not thread-safe.
#pragma once

#include <cstdint>
#include <span>

#include "core/TString.h"

class TSubscriber {
 public:
  // The index of each field in Fields() and Value(), in the table's order.
  // A new field goes before kFieldEnd, which counts them.
  enum Field : std::uint32_t { kPhone, kSurname, kStreet, kHouse, kFlat, kFieldEnd };
  static constexpr std::uint32_t kFieldCount = kFieldEnd;

  TSubscriber() = default;
  TSubscriber(const TSubscriber&) = delete;
  TSubscriber& operator=(const TSubscriber&) = delete;

  // The field with that index (a Field), writable; any other index gives
  // Phone.
  TString& Value(std::uint32_t index);
  std::span<TString, kFieldCount> Fields() { return values_; }
  std::span<const TString, kFieldCount> Fields() const { return values_; }

 private:
  TString values_[kFieldCount];

 public:
  TString& Phone = values_[kPhone];
  TString& Surname = values_[kSurname];
  TString& Street = values_[kStreet];
  TString& House = values_[kHouse];
  TString& Flat = values_[kFlat];
};
