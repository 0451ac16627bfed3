#include "WindowCommands.h"

bool IsAboutCommand(UINT id) { return (id & 0xFFF0u) == IDM_ABOUT; }

IconPosition MinimisedIconPosition(const RECT& client, int cx, int cy) {
  // Signed arithmetic: an icon wider than the window goes left of it, and the
  // division rounds toward zero as the placement has always done.
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  return {(width - cx + 1) / 2, (height - cy + 1) / 2};
}
