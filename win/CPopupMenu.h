// CPopupMenu: a context menu of text items, each with a command id, made for
// one showing and destroyed with the object. Showing it waits while the user
// chooses; the chosen item's command then comes to the owner dialog's message
// map as a WM_COMMAND of code 0 (OnMenuCommand), once the handler that showed
// the menu has returned, as a menu's command comes on Windows. A dismissed
// menu sends nothing. Single-threaded.
#pragma once

#include <memory>

#include "win/Toolkit.h"

class CDialog;

class CPopupMenu {
 public:
  CPopupMenu();
  ~CPopupMenu();
  CPopupMenu(const CPopupMenu&) = delete;
  CPopupMenu& operator=(const CPopupMenu&) = delete;

  // Appends an item with a command id and a text (UTF-8; an ampersand marks
  // the letter that chooses it from the keyboard).
  void AppendItem(UINT id, const char* text);
  // Shows the menu with its top left corner at point (screen pixels) and
  // waits until an item is chosen or the menu is dismissed. The chosen item's
  // id, or 0; its command is sent to owner after the current handler.
  UINT Track(CDialog& owner, POINT point);

 private:
  struct State;  // the layer's menu
  std::unique_ptr<State> m_state;
};
