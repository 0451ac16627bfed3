// CPaintDC: painting of a window during its paint message: BeginPaint on
// construction, EndPaint on destruction. Used to draw the minimised icon.
#pragma once

#include "CWnd.h"

class CPaintDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC();
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

  // Erases the background behind the minimised icon (WM_ICONERASEBKGND).
  void EraseIconBackground();
  // Draws icon with its top left corner at (x, y).
  bool DrawIcon(int x, int y, HICON icon);

  HDC m_hDC = nullptr;

 private:
  HWND m_window = nullptr;
  PAINTSTRUCT m_paint{};
};
