// The message map of a dialog: a table that routes a button's click, a list
// header's column click, a system command, painting and the drag-icon query to
// member handlers. The dialog looks a message up in its own table, then in its
// base's; one handler runs at a time, on the user-interface thread.
#pragma once

#include <span>
#include <variant>

#include "WinTypes.h"

class CDialog;

enum class MessageKind { Command, Notify, SysCommand, Paint, QueryDragIcon };

using CommandHandler = void (CDialog::*)();
using NotifyHandler = void (CDialog::*)(NMHDR* header, LRESULT* result);
using SysCommandHandler = void (CDialog::*)(UINT id, LPARAM parameter);
using QueryDragIconHandler = HCURSOR (CDialog::*)();

struct MessageMapEntry {
  MessageKind kind;
  int controlId;  // the control of a command or notification; 0 otherwise
  UINT code;      // BN_CLICKED, LVN_COLUMNCLICK; 0 otherwise
  std::variant<CommandHandler, NotifyHandler, SysCommandHandler, QueryDragIconHandler> handler;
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
