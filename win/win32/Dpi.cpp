// The dots per inch that a window is drawn at.
#include "win/win32/Dpi.h"

int WindowDpi(HWND window) {
  // Looked up at run time: older systems lack it, and the program still
  // starts there.
  using DpiForWindow = UINT(WINAPI*)(HWND);
  static const auto forWindow = reinterpret_cast<DpiForWindow>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (forWindow && window) {
    if (const UINT dpi = forWindow(window); dpi > 0) return static_cast<int>(dpi);
  }
  const HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

int ScaledToWindowDpi(HWND window, int pixels) { return ::MulDiv(pixels, WindowDpi(window), 96); }
