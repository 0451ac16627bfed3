// The default handling of the message a window is handling now, which
// CWnd::Default runs: while a routed handler runs, the window that routed it
// holds a scope with what the toolkit would have done. Scopes nest (a handler
// may run a modal dialog); single-threaded.
#pragma once

#include <functional>

class QWidget;

class DefaultHandlingScope {
 public:
  DefaultHandlingScope(const QWidget* window, std::function<void()> handling);
  ~DefaultHandlingScope();
  DefaultHandlingScope(const DefaultHandlingScope&) = delete;
  DefaultHandlingScope& operator=(const DefaultHandlingScope&) = delete;

  // Runs, once, the default handling of the innermost message of window;
  // false when window handles none (or it has run already).
  static bool Run(const QWidget* window);

 private:
  const QWidget* m_window;
  std::function<void()> m_handling;
  DefaultHandlingScope* m_outer;
};
