// CMenu: the system menu of a window. Over the toolkit no window has one
// (CWnd::GetSystemMenu is always null); the type exists so that code which
// adds to a menu when there is one stays whole.
// What every layer's header of this name declares: ../WindowLayer.h.
#pragma once

#include "win/qt/WinTypes.h"

class CMenu {
 public:
  static CMenu* FromHandle(CMenu* menu) { return menu; }
  // There is no menu to append to: false.
  bool AppendMenu(UINT flags, UINT id = 0, const char* text = nullptr);
};
