// The icons of the application's resources, made from their pictures. An
// icon's handle is its large (32 x 32) picture; the small one (16 x 16) goes
// with it, for the title bar and the taskbar. The icons live as long as the
// process. Single-threaded.
// What every layer's header of this name declares: ../WindowLayer.h.
#pragma once

#include "win/win32/WinTypes.h"

// The icon with that id in the registered resources, made once and kept for
// the life of the process; null when there is none.
HICON LoadIcon(UINT id);

// The small picture that goes with an icon of LoadIcon (the icon itself when
// it has none); handle unchanged for any other icon.
HICON SmallIconOf(HICON handle);
