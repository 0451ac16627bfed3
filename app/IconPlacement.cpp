/*
 * Centres each axis on its own: 33 around 32 gives (33 - 32 + 1) / 2 = 1.
 */
#include "app/IconPlacement.h"

IconPosition MinimisedIconPosition(int width, int height, int cx, int cy) {
  return {(width - cx + 1) / 2, (height - cy + 1) / 2};
}
