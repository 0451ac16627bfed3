// Raw byte-block routines. Each works one byte at a time on unsigned bytes.
#include "core/Bytes.h"

void CopyBytes(void* dest, const void* src, std::uint32_t count) {
  // A plain forward loop. The compiler may vectorise it or call memcpy only
  // after a run-time test that the blocks do not overlap, and it never swaps
  // in memmove for pointers it knows nothing about, so an overlapping copy
  // keeps the byte-0-first result that the in-place string operations need.
  auto* to = static_cast<unsigned char*>(dest);
  const auto* from = static_cast<const unsigned char*>(src);
  for (std::uint32_t i = 0; i < count; ++i) {
    to[i] = from[i];
  }
}

void FillBytes(void* dest, std::uint8_t value, std::uint32_t count) {
  auto* to = static_cast<unsigned char*>(dest);
  for (std::uint32_t i = 0; i < count; ++i) {
    to[i] = value;
  }
}

bool CompareBytes(const void* a, const void* b, std::uint32_t count) {
  const auto* left = static_cast<const unsigned char*>(a);
  const auto* right = static_cast<const unsigned char*>(b);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (left[i] != right[i]) {
      return true;
    }
  }
  return false;
}

bool CompareFoldedBytes(const void* a, const void* b, std::uint32_t count, const std::uint8_t* fold) {
  const auto* left = static_cast<const unsigned char*>(a);
  const auto* right = static_cast<const unsigned char*>(b);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (fold[left[i]] != fold[right[i]]) {
      return true;
    }
  }
  return false;
}
