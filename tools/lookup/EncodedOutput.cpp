// The converting sink that the chosen encoding asks for.
#include "tools/lookup/EncodedOutput.h"

#include "tools/terminal/TextEncoding.h"

// out_ keeps pointing at the given sink for Windows-1251, so those bytes pass unconverted. The
// codeset name is consulted only when the encoding is neither kSaved nor kUtf8.
EncodedOutput::EncodedOutput(TByteSink& out, OutputEncoding encoding, const std::string& codeset)
    : out_(&out) {
  const CodesetKind kind = encoding == OutputEncoding::kSaved  ? CodesetKind::kWindows1251
                           : encoding == OutputEncoding::kUtf8 ? CodesetKind::kUtf8
                                                               : KindOfCodeset(codeset.c_str());
  if (kind == CodesetKind::kUtf8) out_ = &utf8_.emplace(out);
  if (kind == CodesetKind::kOther) out_ = &codeset_.emplace(out, codeset.c_str());
}

// At most one converter exists; with neither, nothing is held here and the result is true.
bool EncodedOutput::Flush() {
  bool ok = true;
  if (utf8_ && !utf8_->Flush()) ok = false;
  if (codeset_ && !codeset_->Flush()) ok = false;
  return ok;
}
