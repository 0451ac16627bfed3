// The string's editing operations: trimmed copy, translation, left, right and
// middle parts, bringing a copy to a length, and search. They bring every
// length, count and start position into range themselves. The in-place forms
// move the kept bytes to the front of the block with the forward CopyBytes and
// then cut the block with Resize, which always makes a new block.
#include <cstdint>

#include "core/Bytes.h"
#include "core/TString.h"

namespace {

// A new string of the count bytes at bytes.
TString CopyOf(const char* bytes, std::uint32_t count) {
  TString result;
  result.Resize(count);
  CopyBytes(result.Data(), bytes, count);
  return result;
}

// Keeps, in place, the count bytes from position start (both in range); an
// empty result is Resize(0).
TString& KeepRange(TString& text, std::uint32_t start, std::uint32_t count) {
  if (count == 0) {
    text.Resize(0);
    return text;
  }
  CopyBytes(text.Data(), text.At(start), count);
  text.Resize(count);
  return text;
}

// The number of bytes from start that a middle part keeps: none when start is
// beyond the end, otherwise at most count and never past the end.
std::uint32_t MiddleCount(std::uint32_t length, std::uint32_t start, std::uint32_t count) {
  if (start > length) {
    return 0;
  }
  const std::uint32_t available = length - start;
  return count < available ? count : available;
}

// The number of bytes that the right part of n bytes keeps: a part longer than
// the string is empty, not the whole string.
std::uint32_t RightCount(std::uint32_t length, std::uint32_t n) { return n > length ? 0 : n; }

}  // namespace

TString TString::Trimmed() const {
  std::uint32_t first = 0;
  while (buffer[first] == ' ') {
    ++first;
  }
  if (buffer[first] == '\0') {
    return TString();
  }
  std::uint32_t last = Length() - 1;
  while (last > first && buffer[last] == ' ') {
    --last;
  }
  return CopyOf(buffer + first, last - first + 1);
}

TString& TString::Translate(const std::uint8_t* table) {
  // Each position is tested for the NUL before it is translated, so a byte
  // that becomes NUL ends the string without cutting the scan short.
  for (std::uint32_t i = 0; buffer[i] != '\0'; ++i) {
    buffer[i] = static_cast<char>(table[static_cast<unsigned char>(buffer[i])]);
  }
  return *this;
}

TString TString::Translated(const std::uint8_t* table) const {
  const std::uint32_t length = Length();
  TString translated;
  translated.Resize(length);
  for (std::uint32_t i = 0; i < length; ++i) {
    translated.buffer[i] = static_cast<char>(table[static_cast<unsigned char>(buffer[i])]);
  }
  // The copy ends at the first NUL that the table produced.
  return TString(translated);
}

TString& TString::KeepLeft(std::uint32_t n) {
  if (n < Length()) {
    Resize(n);
  }
  return *this;
}

TString TString::Left(std::uint32_t n) const {
  if (n == 0) {
    return TString();
  }
  if (n < Length()) {
    return CopyOf(buffer, n);
  }
  return TString(*this);
}

TString& TString::KeepRight(std::uint32_t n) {
  const std::uint32_t length = Length();
  const std::uint32_t count = RightCount(length, n);
  return KeepRange(*this, length - count, count);
}

TString TString::Right(std::uint32_t n) const {
  const std::uint32_t length = Length();
  const std::uint32_t count = RightCount(length, n);
  return CopyOf(buffer + (length - count), count);
}

TString& TString::KeepMiddle(std::uint32_t start, std::uint32_t count) {
  const std::uint32_t kept = MiddleCount(Length(), start, count);
  return KeepRange(*this, kept == 0 ? 0 : start, kept);
}

TString TString::Middle(std::uint32_t start, std::uint32_t count) const {
  const std::uint32_t kept = MiddleCount(Length(), start, count);
  return CopyOf(kept == 0 ? buffer : buffer + start, kept);
}

TString& TString::KeepMiddle(std::uint32_t start) {
  const std::uint32_t length = Length();
  const std::uint32_t kept = MiddleCount(length, start, length);
  return KeepRange(*this, kept == 0 ? 0 : start, kept);
}

TString TString::Middle(std::uint32_t start) const {
  const std::uint32_t length = Length();
  const std::uint32_t kept = MiddleCount(length, start, length);
  return CopyOf(kept == 0 ? buffer : buffer + start, kept);
}

TString TString::Resized(std::uint32_t n, char fill) const {
  const std::uint32_t length = Length();
  const std::uint32_t kept = length < n ? length : n;
  TString resized;
  resized.Resize(n);
  CopyBytes(resized.buffer, buffer, kept);
  FillBytes(resized.buffer + kept, static_cast<std::uint8_t>(fill), n - kept);
  return resized;
}

// The needle is taken by value as the string's other operations take theirs.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
std::int32_t TString::Find(std::uint32_t start, TString needle) const {
  const std::uint32_t length = Length();
  if (start > length) {
    return -1;
  }
  const std::uint32_t needleLength = needle.Length();
  if (needleLength > length) {
    return -1;
  }
  for (std::uint32_t i = start; i <= length - needleLength; ++i) {
    if (!CompareBytes(buffer + i, needle.buffer, needleLength)) {
      return static_cast<std::int32_t>(i);
    }
    if (i == length - needleLength) {
      break;  // the last position; stepping on would wrap at the top of the range
    }
  }
  return -1;
}
