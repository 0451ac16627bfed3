// CPaintDC: painting of a window during its paint message: it begins painting
// on construction and ends it on destruction. Used to draw the minimised
// icon. Outside the window's paint message it paints nothing. The painting
// itself is the layer's (its painter or device context, in State).
#pragma once

#include <memory>

#include "win/CWnd.h"

class CPaintDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC();
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

  // Erases the background behind the minimised icon.
  void EraseIconBackground();
  // Draws icon with its top left corner at (x, y); false when nothing was
  // drawn (no icon, or not painting).
  bool DrawIcon(int x, int y, HICON icon);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};
