// TPtrArray: a growable array that owns its elements, all of type T. Elements
// are only appended; the table of pointers grows by 16 entries at a time. A
// failed allocation ends the program with "Out of memory", an index at or
// beyond Count with "Boundary error". Not thread-safe.
#pragma once

#include <cstdint>
#include <new>

#include "core/Bytes.h"
#include "core/FatalError.h"

template <typename T>
class TPtrArray {
 public:
  static constexpr std::uint32_t kGrowth = 16;

  TPtrArray() : Items(AllocateTable(kGrowth)), Capacity(kGrowth), Count(0) {}
  ~TPtrArray() {
    for (std::uint32_t i = 0; i < Count; ++i) delete Items[i];
    delete[] Items;
  }
  TPtrArray(const TPtrArray&) = delete;
  TPtrArray& operator=(const TPtrArray&) = delete;

  // Appends a default element and returns it.
  T* AddNew() {
    if (Count == Capacity) {
      T** grown = AllocateTable(Capacity + kGrowth);
      CopyBytes(grown, Items, Count * sizeof(T*));
      delete[] Items;
      Items = grown;
      Capacity += kGrowth;
    }
    T* element = new (std::nothrow) T();
    if (element == nullptr) FatalError(FatalMessages[kOutOfMemory]);
    Items[Count++] = element;
    return element;
  }

  // Deletes every element and leaves the array empty; the table is kept.
  void Clear() {
    for (std::uint32_t i = 0; i < Count; ++i) delete Items[i];
    Count = 0;
  }

  // The element at index; an index at or beyond Count ends the program.
  T* Get(std::uint32_t index) const {
    if (index >= Count) FatalError(FatalMessages[kBoundaryError]);
    return Items[index];
  }

  T** Items;
  std::uint32_t Capacity;
  std::uint32_t Count;

 private:
  static T** AllocateTable(std::uint32_t entries) {
    T** table = new (std::nothrow) T*[entries];
    if (table == nullptr) FatalError(FatalMessages[kOutOfMemory]);
    return table;
  }
};
