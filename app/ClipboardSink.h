// ClipboardSink: the system clipboard seen as the copy commands' TClipboard,
// on behalf of a window of this program that it borrows (it must outlive the
// sink). The window layer converts the Windows-1251 text to Unicode.
// Single-threaded.
#pragma once

#include "directory/TClipboard.h"
#include "win/CWnd.h"

class ClipboardSink : public TClipboard {
 public:
  explicit ClipboardSink(CWnd& owner) : owner_(owner) {}
  bool SetText(std::string_view text) override;

 private:
  CWnd& owner_;
};
