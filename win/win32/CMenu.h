// CMenu: a menu of the system (here: a window's system menu), borrowed: the
// object lives as long as the process and never destroys the menu.
// What every layer's header of this name declares: ../WindowLayer.h.
#pragma once

#include "win/win32/WinTypes.h"

class CMenu {
 public:
  static CMenu* FromHandle(CMenu* menu) { return menu; }
  // Appends an item: MF_SEPARATOR, or MF_STRING with a command id and a text
  // (UTF-8). False when the system refuses.
  bool AppendMenu(UINT flags, UINT id = 0, const char* text = nullptr);

  HMENU m_hMenu = nullptr;
};
