// MessageCatalogue: the translations of one GNU gettext .mo file, read from
// its bytes, for a system whose C library has no gettext (Windows). Only what
// the tools' catalogue uses: texts without context or plural forms, in
// UTF-8. A file that is not a whole .mo file of either byte order gives an
// empty catalogue, never a read past its bytes. Not thread-safe while it is
// being read; afterwards Find only reads.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

class MessageCatalogue {
 public:
  // Takes the entries of the .mo file whose bytes are mo; false (and no
  // entry) when they are not a whole .mo file.
  bool Read(std::string_view mo);

  // The translation of english, or null when the catalogue has none (or an
  // empty one). The text lives as long as the catalogue.
  const char* Find(const char* english) const;

  std::size_t Size() const { return translations_.size(); }

 private:
  std::unordered_map<std::string, std::string> translations_;
};
