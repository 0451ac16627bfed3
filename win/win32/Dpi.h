// The dots per inch that a window is drawn at, and pixel sizes given for the
// 96 of a plain screen brought to it. User-interface thread only.
#pragma once

#include <windows.h>

// The window's DPI: GetDpiForWindow where the system has it (Windows 10
// 1607 and later), else the system's (the screen's LOGPIXELSX); 96 when
// neither answers.
int WindowDpi(HWND window);

// pixels at 96 DPI, at the window's DPI, rounded to the nearest pixel.
int ScaledToWindowDpi(HWND window, int pixels);
