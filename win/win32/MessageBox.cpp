// The message box over the Windows API: the system's own; the echo, the
// test hook and the fatal box are the shared MessageBox.cpp.
#include "win/WindowLayer.h"
#include "win/win32/Text.h"

int ShowMessageBox(const MessageBoxCall& call, HWND owner) {
  ::MessageBoxW(owner, WideFromUtf8(call.text.c_str()).c_str(),
                WideFromUtf8(call.caption.c_str()).c_str(), call.type);
  return IDOK;
}
