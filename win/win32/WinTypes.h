// The vocabulary of the window layer on Windows is the system's own: the
// handles, rectangles, notification headers and constants of <windows.h> and
// the common controls, so that nothing here redefines RECT or IDOK.
// What every layer's header of this name declares: ../WindowLayer.h.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max stay usable
#endif
#ifndef UNICODE
#define UNICODE  // the wide functions everywhere; texts are converted explicitly
#endif
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
