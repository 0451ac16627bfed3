// CodesetSink: a TByteSink that takes the directory's Windows-1251 bytes and
// hands them on to another sink in one of the C library's character sets (a
// terminal's that is neither UTF-8 nor Windows-1251, such as KOI8-R): each
// byte as the form of its character that CodesetFormsOfWindows1251 gives,
// "?" where the set lacks the character. iconv converts each of the 256
// characters once, when the sink is made, so a text costs a table lookup per
// byte. The converted bytes are gathered and handed on in blocks; Flush
// hands on the rest. It does not own the sink behind it. Not thread-safe.
#pragma once

#include <array>
#include <string>

#include "directory/TByteSink.h"

class CodesetSink : public TByteSink {
 public:
  // The set codeset is named as iconv knows it.
  CodesetSink(TByteSink& out, const char* codeset);
  // Hands on what is still gathered.
  ~CodesetSink() override;

  // Whether iconv knows the set; a sink that is not Ok takes no write.
  bool Ok() const { return ok_set_; }

  // Converts and gathers the bytes; true unless the sink is not Ok or a
  // block handed on so far failed.
  bool Write(const void* data, std::uint32_t count) override;
  // Hands on the gathered text; true when every block handed on so far was
  // taken whole by the sink behind.
  bool Flush();

 private:
  TByteSink& out_;
  std::array<std::string, 256> forms_;  // each byte's form in the set
  bool ok_set_;
  std::string gathered_;  // converted, not yet handed on
  bool ok_ = true;
};
