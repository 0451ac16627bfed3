// The scopes of default handling, innermost first.
#include "win/qt/DefaultHandling.h"

namespace {

// The innermost scope of default handling.
DefaultHandlingScope* g_innermostScope = nullptr;

}  // namespace

DefaultHandlingScope::DefaultHandlingScope(const QWidget* window, std::function<void()> handling)
    : m_window(window), m_handling(std::move(handling)), m_outer(g_innermostScope) {
  g_innermostScope = this;
}

// Scopes must end in reverse order of construction, or the chain would keep a dead one.
DefaultHandlingScope::~DefaultHandlingScope() { g_innermostScope = m_outer; }

bool DefaultHandlingScope::Run(const QWidget* window) {
  if (!window) return false;
  for (DefaultHandlingScope* scope = g_innermostScope; scope; scope = scope->m_outer) {
    if (scope->m_window != window) continue;
    // A spent scope ends the search, so an outer message of the same window is not run instead.
    if (!scope->m_handling) return false;
    auto handling = std::move(scope->m_handling);
    // A moved-from function's state is unspecified; emptied before the call, it makes a reentrant
    // Run reaching this scope return false.
    scope->m_handling = nullptr;
    handling();
    return true;
  }
  return false;
}
