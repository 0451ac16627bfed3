// Where the minimised main window draws its icon. Pure; the window hands in
// the size of its client area and of the icon.
#pragma once

struct IconPosition {
  int x;
  int y;
};

// The top left corner of an icon of cx × cy pixels centred in a client area
// of width × height pixels: (width - cx + 1) / 2 across and the same down.
// Signed and rounded toward zero, so an icon larger than the area starts left
// of (or above) it by half the difference and stays centred.
IconPosition MinimisedIconPosition(int width, int height, int cx, int cy);
