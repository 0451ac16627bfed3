// The tools' texts in the directory's Windows-1251: the program's own UTF-8
// texts, and what a person typed in the terminal's encoding. The code page
// and its rule are the directory library's (Windows1251.h); the C library's
// iconv converts only a terminal encoding that is neither UTF-8 nor
// Windows-1251. A TextConverter owns one conversion descriptor for its whole
// life. Not thread-safe: a converter is used by one thread at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class TextConverter {
 public:
  // Prepares the conversion from the character set from to the set to (names
  // as iconv knows them, e.g. "UTF-8", "KOI8-R").
  TextConverter(const char* from, const char* to);
  ~TextConverter();
  TextConverter(const TextConverter&) = delete;
  TextConverter& operator=(const TextConverter&) = delete;

  // Whether the C library knows both character sets; a converter that is not
  // Ok converts nothing.
  bool Ok() const;

  // Converts all of input and appends the result to output. True when every
  // character was converted. False at the first byte sequence that is not
  // valid in from, is cut short, or has no form in to: failedAt is then its
  // offset in input, and output holds the conversion of what came before.
  bool Convert(std::string_view input, std::string& output, std::size_t& failedAt);

 private:
  void* descriptor_;  // the iconv_t, or (void*)-1 when not Ok
};

// UTF-8 text of the program's own (its word lists) in Windows-1251. A text
// that does not convert is a program error and ends the program.
std::string Utf8ToDirectoryText(std::string_view text);

// Converts text in codeset (the terminal's encoding) to Windows-1251 into out.
// True on success. False otherwise, with error saying why: a character that
// the code page refuses is named, as it was typed and by its code point; a
// byte that is not text in codeset is given with its position.
bool ToDirectoryText(std::string_view text, const char* codeset, std::string& out,
                     std::string& error);
