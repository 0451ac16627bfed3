// CString: the layer's small text type for the program's own texts, such as
// a string of the resources.
#pragma once

#include <string>

#include "win/Toolkit.h"

class CString {
 public:
  CString() = default;
  CString(const char* text) : m_text(text ? text : "") {}

  // Loads string id of the resources; false (and empty) when there is none.
  bool LoadString(UINT id);
  bool IsEmpty() const { return m_text.empty(); }
  int GetLength() const { return static_cast<int>(m_text.size()); }
  operator const char*() const { return m_text.c_str(); }

 private:
  std::string m_text;
};
