// What the window layer over the Windows API does before any window: the
// common controls are registered.
#include "win/WindowLayer.h"

void PrepareWindowSystem() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS;
  ::InitCommonControlsEx(&controls);
}
