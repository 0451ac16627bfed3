// GetKeyState over the toolkit.
#include "win/qt/KeyState.h"

#include <QGuiApplication>

#include "win/qt/WinTypes.h"

namespace {

// Tells a key message without modifiers, whose empty set is the answer, from no message at all,
// when the keyboard is asked.
bool g_handling = false;
Qt::KeyboardModifiers g_modifiers;

}  // namespace

KeyModifiersScope::KeyModifiersScope(Qt::KeyboardModifiers modifiers)
    : m_hadModifiers(g_handling), m_previous(g_modifiers) {
  g_handling = true;
  g_modifiers = modifiers;
}

// Restores what the constructor saved, so an inner scope hands back the outer one's modifiers.
KeyModifiersScope::~KeyModifiersScope() {
  g_handling = m_hadModifiers;
  g_modifiers = m_previous;
}

short GetKeyState(int virtualKey) {
  const Qt::KeyboardModifiers modifiers =
      g_handling ? g_modifiers : QGuiApplication::queryKeyboardModifiers();
  Qt::KeyboardModifier modifier = Qt::NoModifier;
  switch (virtualKey) {
    case VK_SHIFT: modifier = Qt::ShiftModifier; break;
    case VK_CONTROL: modifier = Qt::ControlModifier; break;
    case VK_MENU: modifier = Qt::AltModifier; break;
    default: return 0;
  }
  // The high bit means down, which makes the short negative; the toggle bit is never set.
  return modifiers.testFlag(modifier) ? static_cast<short>(0x8000) : 0;
}
