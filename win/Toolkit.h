// The one seam through which the shared files of the window layer and the
// application reach a toolkit's own headers: the vocabulary (WinTypes.h),
// the system menu (CMenu.h), the icons (IconStore.h) and the end of the
// process (ExitProcess.h) of the toolkit that CMake chose
// (ZORGUL_WINDOW_LAYER, which defines ZORGUL_TOOLKIT_WIN32 for win32/).
// What each of those headers declares: win/WindowLayer.h. A toolkit's own
// files include their folder's headers by name instead.
#pragma once

#ifdef ZORGUL_TOOLKIT_WIN32
#include "win/win32/CMenu.h"
#include "win/win32/ExitProcess.h"
#include "win/win32/IconStore.h"
#include "win/win32/WinTypes.h"
#else
#include "win/qt/CMenu.h"
#include "win/qt/ExitProcess.h"
#include "win/qt/IconStore.h"
#include "win/qt/WinTypes.h"
#endif
