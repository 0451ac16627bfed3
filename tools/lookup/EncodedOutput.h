// EncodedOutput: the way of the lookup's rows to standard output in the
// encoding chosen. The directory's Windows-1251 bytes pass the sink that
// converts them: the code page's own UTF-8 form, or iconv's for a terminal
// that is neither UTF-8 nor Windows-1251; the saved bytes pass as they are.
// It owns the converting sink and borrows the sink behind it. Not
// thread-safe.
#pragma once

#include <optional>
#include <string>

#include "directory/TByteSink.h"
#include "tools/lookup/CodesetSink.h"
#include "tools/lookup/OutputEncoding.h"
#include "tools/lookup/Utf8Sink.h"

class EncodedOutput {
 public:
  // out takes the converted bytes; codeset is the terminal's encoding, as
  // iconv names it, for OutputEncoding::kLocale.
  EncodedOutput(TByteSink& out, OutputEncoding encoding, const std::string& codeset);

  // Whether iconv writes the terminal's encoding (always true without it).
  bool Ok() const { return !codeset_ || codeset_->Ok(); }
  // Where the directory's bytes go.
  TByteSink& Sink() { return *out_; }
  // Hands on what the converters hold; true when every byte so far was
  // taken.
  bool Flush();

 private:
  std::optional<Utf8Sink> utf8_;
  std::optional<CodesetSink> codeset_;
  TByteSink* out_;  // the first sink of the way
};
