// The message box over the Windows API: the system's own; the echo, the
// test hook and the fatal box are the shared MessageBox.cpp.
#include "win/WindowLayer.h"
#include "win/win32/Text.h"

// The system's box is made by the system, from any thread, and needs no room
// of ours.
void MakeRoomForTheFatalBox() {}

int ShowMessageBox(const MessageBoxCall& call, HWND owner) {
  ::MessageBoxW(owner, WideFromUtf8(call.text.c_str()).c_str(),
                WideFromUtf8(call.caption.c_str()).c_str(), call.type);
  return IDOK;
}
