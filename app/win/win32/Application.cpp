// The entry point of the application object over the Windows API: the
// common controls are registered, the fatal error box is the system's
// message box, then the application runs.
#include "CWinApp.h"

#include <cstdio>

#include "Application.h"
#include "FatalError.h"
#include "Text.h"
#include "WinHooks.h"

namespace {

// The fatal error box: task modal, no owner, the error icon, one OK button.
// It does not write to standard error, since FatalError has done so.
void ShowFatalBox(const char* caption, const char* message) {
  MessageBoxCall call;
  call.text = message ? message : "";
  call.caption = caption ? caption : "Fatal error";
  call.type = MB_OK | MB_ICONERROR | MB_TASKMODAL;
  call.hasOwner = false;
  if (const MessageBoxHook& hook = CurrentMessageBoxHook()) {
    hook(call);
    return;
  }
  ::MessageBoxW(nullptr, WideFromUtf8(call.text.c_str()).c_str(), WideFromUtf8(call.caption.c_str()).c_str(),
                call.type);
}

}  // namespace

void InitialiseWindowLayer() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS;
  ::InitCommonControlsEx(&controls);
  SetFatalBox(&ShowFatalBox);
}

int AfxRunApplication() {
  InitialiseWindowLayer();
  CWinApp* app = AfxGetApp();
  if (!app) {
    std::fputs("No application object\n", stderr);
    return 1;
  }
  app->InitInstance();
  return 0;
}
