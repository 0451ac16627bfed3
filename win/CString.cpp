// Strings of the resources.
#include "win/CString.h"

#include "win/WinResources.h"

bool CString::LoadString(UINT id) {
  // Cleared first, so a failed load never leaves the previous text. An entry with null text still
  // counts as found.
  m_text.clear();
  const ResourceTable* resources = AfxGetResources();
  if (!resources) return false;
  for (const StringTemplate& entry : resources->strings) {
    if (entry.id == id) {
      m_text = entry.text ? entry.text : "";
      return true;
    }
  }
  return false;
}
