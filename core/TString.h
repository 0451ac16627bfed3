// TString: the system's string. It owns one NUL-terminated heap block alone;
// the length is not stored but found by scanning, there is no spare room and no
// sharing, so every copy allocates and every change of length makes a new
// block of exactly the new size. The bytes (Windows-1251 text) are never
// interpreted. Not thread-safe; a string is used by one thread at a time.
#pragma once

#include <cstdint>

class TString {
 public:
  TString();                      // the empty string
  TString(const char* text);      // a copy of text up to its NUL; null is empty
  TString(const TString& other);  // a copy of other's bytes
  ~TString();

  // Both replace the contents with a new block holding a copy of the source;
  // the source may be the string itself or lie inside its own block.
  TString& Assign(const TString& other);
  TString& Assign(const char* text);  // a null text is taken as empty
  // Assign copies before it releases, so a self-assignment is safe.
  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
  TString& operator=(const TString& other) { return Assign(other); }

  // Number of bytes before the first NUL, found by scanning.
  std::uint32_t Length() const;
  // The block itself, writable. Invalid after any change of length.
  char* Data() { return buffer; }
  const char* Data() const { return buffer; }
  // Address of the byte at index; no bounds test (0 to Length() are valid).
  char* At(std::uint32_t index) { return buffer + index; }
  const char* At(std::uint32_t index) const { return buffer + index; }

  // Replaces the block with one of n + 1 bytes holding the first min(L, n)
  // bytes and a NUL at n; bytes L to n - 1 are left unwritten for the caller.
  // Returns L, the length before the call. Always allocates.
  std::uint32_t Resize(std::uint32_t n);
  // Exactly n bytes: cut, or extended with fill.
  TString& SetLength(std::uint32_t n, char fill);
  TString& Append(char c);
  TString& Append(TString s);  // by value, so a string may append itself
  // Removes leading and trailing spaces (0x20 only); always a new block.
  TString& Trim();

  // Editing operations. In-place forms return the string; copy forms leave it
  // unchanged. Arguments out of range are brought into range, never refused.
  TString Trimmed() const;
  TString& Translate(const std::uint8_t* table);  // table of 256 bytes
  TString Translated(const std::uint8_t* table) const;
  TString& KeepLeft(std::uint32_t n);
  TString Left(std::uint32_t n) const;
  TString& KeepRight(std::uint32_t n);  // n > L gives the empty string
  TString Right(std::uint32_t n) const;
  TString& KeepMiddle(std::uint32_t start, std::uint32_t count);
  TString Middle(std::uint32_t start, std::uint32_t count) const;
  TString& KeepMiddle(std::uint32_t start);
  TString Middle(std::uint32_t start) const;
  TString Resized(std::uint32_t n, char fill) const;
  // First position at or after start where needle occurs, or -1.
  std::int32_t Find(std::uint32_t start, TString needle) const;

 private:
  char* buffer;  // never null after construction
};

// Concatenations: a new string of the left bytes followed by the right bytes;
// a NUL byte operand ends the result there.
TString operator+(TString left, TString right);
TString operator+(const TString& left, const char* right);
TString operator+(const char* left, const TString& right);
TString operator+(char left, const TString& right);
TString operator+(const TString& left, char right);
