// The default handling of the message a window is handling now, which
// CWnd::Default runs: the dialog procedure keeps the message while a handler
// runs. Scopes nest (a handler may run a modal dialog); single-threaded.
#pragma once

#include "win/win32/WinTypes.h"

class DefaultHandlingScope {
 public:
  DefaultHandlingScope(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  ~DefaultHandlingScope();
  DefaultHandlingScope(const DefaultHandlingScope&) = delete;
  DefaultHandlingScope& operator=(const DefaultHandlingScope&) = delete;

  // Whether the handler ran the default handling (so the dialog procedure
  // reports the message handled), and its result.
  bool Ran() const { return m_ran; }
  LRESULT Result() const { return m_result; }

 private:
  friend LRESULT RunDefaultHandling(HWND window);
  HWND m_window;
  UINT m_message;
  WPARAM m_wParam;
  LPARAM m_lParam;
  bool m_ran = false;
  LRESULT m_result = 0;
  DefaultHandlingScope* m_outer;
};

// Runs, once, the system's default handling of the innermost message of
// window, with its parameters; 0 when window handles none.
LRESULT RunDefaultHandling(HWND window);
