// The string type's representation: construction, assignment, length, the
// changes of length and the concatenations. Every block comes from malloc and
// is exactly as large as the operation that made it asked for.
#include "core/TString.h"

#include <cstddef>
#include <cstdlib>

#include "core/Bytes.h"
#include "core/FatalError.h"

namespace {

// A block of size bytes, or the end of the process. The size is computed in
// size_t so that a length of 0xFFFFFFFF plus its NUL cannot wrap to 0.
char* AllocateBlock(std::size_t size) {
  void* block = std::malloc(size);
  if (block == nullptr) {
    FatalError(FatalMessages[kOutOfMemory]);
  }
  return static_cast<char*>(block);
}

std::uint32_t TextLength(const char* text) {
  std::uint32_t length = 0;
  while (text[length] != '\0') {
    ++length;
  }
  return length;
}

// A new block holding the length bytes at text and a NUL.
char* CopyToNewBlock(const char* text, std::uint32_t length) {
  char* block = AllocateBlock(static_cast<std::size_t>(length) + 1);
  CopyBytes(block, text, length);
  block[length] = '\0';
  return block;
}

// A null text pointer is taken as the empty text rather than read.
const char* TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

// The intermediate string of a concatenation: both operands' bytes in a block
// of their total length. The caller returns a copy of it, so that a NUL
// operand ends the result there.
TString Joined(const char* left, std::uint32_t leftLength, const char* right, std::uint32_t rightLength) {
  TString joined;
  joined.Resize(leftLength + rightLength);
  CopyBytes(joined.Data(), left, leftLength);
  CopyBytes(joined.Data() + leftLength, right, rightLength);
  return joined;
}

}  // namespace

TString::TString() : buffer(AllocateBlock(1)) { buffer[0] = '\0'; }

TString::TString(const char* text) {
  text = TextOrEmpty(text);
  buffer = CopyToNewBlock(text, TextLength(text));
}

TString::TString(const TString& other) : buffer(CopyToNewBlock(other.buffer, other.Length())) {}

TString::~TString() { std::free(buffer); }

// Both Assigns copy into the new block before the old one is released, so the
// source may be this string or any text inside its block.
TString& TString::Assign(const TString& other) {
  char* block = CopyToNewBlock(other.buffer, other.Length());
  std::free(buffer);
  buffer = block;
  return *this;
}

TString& TString::Assign(const char* text) {
  text = TextOrEmpty(text);
  char* block = CopyToNewBlock(text, TextLength(text));
  std::free(buffer);
  buffer = block;
  return *this;
}

std::uint32_t TString::Length() const { return TextLength(buffer); }

std::uint32_t TString::Resize(std::uint32_t n) {
  const std::uint32_t length = Length();
  char* block = AllocateBlock(static_cast<std::size_t>(n) + 1);
  CopyBytes(block, buffer, length < n ? length : n);
  block[n] = '\0';
  char* old = buffer;
  buffer = block;
  std::free(old);
  return length;
}

TString& TString::SetLength(std::uint32_t n, char fill) {
  const std::uint32_t length = Resize(n);
  if (length < n) {
    FillBytes(buffer + length, static_cast<std::uint8_t>(fill), n - length);
  }
  return *this;
}

TString& TString::Append(char c) {
  const std::uint32_t position = Resize(Length() + 1);
  buffer[position] = c;
  return *this;
}

// The copy is the point: s may be the string itself, whose block Resize
// replaces.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
TString& TString::Append(TString s) {
  const std::uint32_t added = s.Length();
  const std::uint32_t position = Resize(Length() + added);
  CopyBytes(buffer + position, s.buffer, added + 1);
  return *this;
}

TString& TString::Trim() {
  const std::uint32_t length = Length();
  std::uint32_t first = 0;
  while (buffer[first] == ' ') {
    ++first;
  }
  if (first == length) {
    Resize(0);
    return *this;
  }
  std::uint32_t last = length - 1;
  while (last > first && buffer[last] == ' ') {
    --last;
  }
  const std::uint32_t kept = last - first + 1;
  CopyBytes(buffer, buffer + first, kept);
  Resize(kept);
  return *this;
}

TString operator+(TString left, TString right) {
  const TString joined = Joined(left.Data(), left.Length(), right.Data(), right.Length());
  return TString(joined);
}

TString operator+(const TString& left, const char* right) {
  right = TextOrEmpty(right);
  const TString joined = Joined(left.Data(), left.Length(), right, TextLength(right));
  return TString(joined);
}

TString operator+(const char* left, const TString& right) {
  left = TextOrEmpty(left);
  const TString joined = Joined(left, TextLength(left), right.Data(), right.Length());
  return TString(joined);
}

TString operator+(char left, const TString& right) {
  const TString joined = Joined(&left, 1, right.Data(), right.Length());
  return TString(joined);
}

TString operator+(const TString& left, char right) {
  const TString joined = Joined(left.Data(), left.Length(), &right, 1);
  return TString(joined);
}
