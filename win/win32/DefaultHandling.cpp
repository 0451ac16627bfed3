// The scopes of default handling, innermost first.
#include "win/win32/DefaultHandling.h"

namespace {

DefaultHandlingScope* g_innermostScope = nullptr;

}  // namespace

DefaultHandlingScope::DefaultHandlingScope(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    : m_window(window),
      m_message(message),
      m_wParam(wParam),
      m_lParam(lParam),
      m_outer(g_innermostScope) {
  g_innermostScope = this;
}

DefaultHandlingScope::~DefaultHandlingScope() { g_innermostScope = m_outer; }

LRESULT RunDefaultHandling(HWND window) {
  if (!window) return 0;
  for (DefaultHandlingScope* scope = g_innermostScope; scope; scope = scope->m_outer) {
    if (scope->m_window != window) continue;
    if (scope->m_ran) return scope->m_result;
    scope->m_ran = true;
    // The window procedure's own default, not the dialog manager's: that
    // would call the dialog procedure, and so the handler, again.
    scope->m_result = ::DefWindowProcW(window, scope->m_message, scope->m_wParam, scope->m_lParam);
    return scope->m_result;
  }
  return 0;
}
