// The boxes, the same on every layer: each message box is written to
// standard error first, so that a failure at start-up is visible from a
// terminal, then answered by the test hook or shown by the layer; the fatal
// error box goes the same way without the echo.
#include <string>

#include "win/CWnd.h"
#include "win/WinHooks.h"
#include "win/WindowLayer.h"

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
  MessageBoxCall call;
  call.text = text ? text : "";
  call.caption = caption ? caption : "Error";
  call.type = type;
  call.hasOwner = m_hWnd != nullptr;
  EchoMessageBox(call);
  if (const MessageBoxHook& hook = CurrentMessageBoxHook()) return hook(call);
  return ShowMessageBox(call, m_hWnd);
}

void ShowFatalBox(const char* caption, const char* message) {
  MakeRoomForTheFatalBox();
  MessageBoxCall call;
  call.text = message ? message : "";
  call.caption = caption ? caption : "Fatal error";
  call.type = MB_OK | MB_ICONERROR | MB_TASKMODAL;
  call.hasOwner = false;
  if (const MessageBoxHook& hook = CurrentMessageBoxHook()) {
    hook(call);
    return;
  }
  ShowMessageBox(call, nullptr);
}
