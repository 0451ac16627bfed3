// The widget behind a window handle of this layer: a handle is the address
// of its widget. For the layer's own code and its tests; the application
// sees handles only.
#pragma once

#include "win/CWnd.h"

class QWidget;

inline QWidget* WidgetOf(HWND handle) { return reinterpret_cast<QWidget*>(handle); }
inline QWidget* WidgetOf(const CWnd* window) {
  return window ? WidgetOf(window->GetSafeHwnd()) : nullptr;
}
inline QWidget* WidgetOf(const CWnd& window) { return WidgetOf(window.GetSafeHwnd()); }
inline HWND HandleOf(QWidget* widget) { return reinterpret_cast<HWND>(widget); }
