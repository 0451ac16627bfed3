// The message map of a dialog: a table that routes a button's click or a
// menu's command, a list header's column click, a key pressed in a list, a
// request for a context menu, a system command, painting and the drag-icon
// query to member handlers. The dialog looks a message up in its own table, then in its
// base's; one handler runs at a time, on the user-interface thread.
#pragma once

#include <span>
#include <variant>

#include "win/Toolkit.h"

class CDialog;
class CWnd;

enum class MessageKind { Command, Notify, SysCommand, Paint, QueryDragIcon, ContextMenu };

using CommandHandler = void (CDialog::*)();
using NotifyHandler = void (CDialog::*)(NMHDR* header, LRESULT* result);
using SysCommandHandler = void (CDialog::*)(UINT id, LPARAM parameter);
using QueryDragIconHandler = HCURSOR (CDialog::*)();
// The window in which the menu was asked for (right click, the menu key or
// Shift+F10) and the point in screen pixels; (-1, -1) when it came from the
// keyboard.
using ContextMenuHandler = void (CDialog::*)(CWnd* window, POINT point);

struct MessageMapEntry {
  MessageKind kind;
  int controlId;  // the control of a command or notification; 0 otherwise
  UINT code;      // BN_CLICKED (a menu's command too), LVN_COLUMNCLICK, LVN_KEYDOWN; 0 otherwise
  std::variant<CommandHandler, NotifyHandler, SysCommandHandler, QueryDragIconHandler, ContextMenuHandler>
      handler;
};

struct MessageMap {
  const MessageMap* base;  // null for the last
  std::span<const MessageMapEntry> entries;
};

// Entries, written with the handlers of a class derived from CDialog.
template <typename D>
MessageMapEntry OnButtonClicked(int id, void (D::*handler)()) {
  return {MessageKind::Command, id, BN_CLICKED, static_cast<CommandHandler>(handler)};
}
template <typename D>
MessageMapEntry OnColumnClick(int id, void (D::*handler)(NMHDR*, LRESULT*)) {
  return {MessageKind::Notify, id, LVN_COLUMNCLICK, static_cast<NotifyHandler>(handler)};
}
// A command of a menu item: the same message as a button's click (code 0).
template <typename D>
MessageMapEntry OnMenuCommand(int id, void (D::*handler)()) {
  return {MessageKind::Command, id, BN_CLICKED, static_cast<CommandHandler>(handler)};
}
// A key pressed while the list has the focus (NMLVKEYDOWN: the virtual key;
// the modifiers through GetKeyState). The list handles the key as well.
template <typename D>
MessageMapEntry OnListKeyDown(int id, void (D::*handler)(NMHDR*, LRESULT*)) {
  return {MessageKind::Notify, id, LVN_KEYDOWN, static_cast<NotifyHandler>(handler)};
}
template <typename D>
MessageMapEntry OnContextMenuMessage(void (D::*handler)(CWnd*, POINT)) {
  return {MessageKind::ContextMenu, 0, 0, static_cast<ContextMenuHandler>(handler)};
}
template <typename D>
MessageMapEntry OnSysCommandMessage(void (D::*handler)(UINT, LPARAM)) {
  return {MessageKind::SysCommand, 0, 0, static_cast<SysCommandHandler>(handler)};
}
template <typename D>
MessageMapEntry OnPaintMessage(void (D::*handler)()) {
  return {MessageKind::Paint, 0, 0, static_cast<CommandHandler>(handler)};
}
template <typename D>
MessageMapEntry OnQueryDragIconMessage(HCURSOR (D::*handler)()) {
  return {MessageKind::QueryDragIcon, 0, 0, static_cast<QueryDragIconHandler>(handler)};
}
