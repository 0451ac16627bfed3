// CPaintDC: painting of a window during its paint message: it begins painting
// on construction and ends it on destruction. Used to draw the minimised
// icon.
#pragma once

#include <memory>

#include "CWnd.h"

class QPainter;

class CPaintDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC();
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

  // Erases the background behind the minimised icon.
  void EraseIconBackground();
  // Draws icon with its top left corner at (x, y).
  bool DrawIcon(int x, int y, HICON icon);

 private:
  CWnd* m_window;
  std::unique_ptr<QPainter> m_painter;
};
