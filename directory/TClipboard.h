// Where the copy commands put their text: the system's clipboard in the
// window, a test's memory elsewhere. The text is Windows-1251 bytes, as the
// directory's texts are; an implementation converts them where it must. The
// interface keeps nothing and is not thread-safe.
#pragma once

#include <string_view>

class TClipboard {
 public:
  virtual ~TClipboard() = default;
  // Replaces the clipboard's contents with text; true when the clipboard
  // took it.
  virtual bool SetText(std::string_view text) = 0;
};
