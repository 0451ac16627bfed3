// Raw byte-block routines used by the string type, the table code and the
// record search. They know nothing of NUL terminators.
#pragma once

#include <cstdint>

// Copies count bytes one at a time, byte 0 first. Because it copies strictly
// forwards it is correct for overlapping blocks whose destination lies before
// the source, which the in-place string operations rely on.
void CopyBytes(void* dest, const void* src, std::uint32_t count);

// Sets count bytes to value.
void FillBytes(void* dest, std::uint8_t value, std::uint32_t count);

// Returns true as soon as a pair of bytes among the first count differs, false
// when all count pairs are equal (so a count of 0 gives false). Equality only.
bool CompareBytes(const void* a, const void* b, std::uint32_t count);

// As CompareBytes, but each byte of a and of b passes through the 256-byte
// table fold first: true as soon as a pair of folded bytes differs.
bool CompareFoldedBytes(const void* a, const void* b, std::uint32_t count, const std::uint8_t* fold);
