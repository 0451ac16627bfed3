// The modifier keys that came with the key message being handled, for
// GetKeyState: a key sent to a widget (by a test, or by a remote input) may
// carry modifiers that the keyboard's state does not show. For the layer's
// own code. Single-threaded.
#pragma once

#include <Qt>

// Makes modifiers the answer of GetKeyState for the shift, control and Alt
// keys while the scope lives; scopes nest.
class KeyModifiersScope {
 public:
  explicit KeyModifiersScope(Qt::KeyboardModifiers modifiers);
  ~KeyModifiersScope();
  KeyModifiersScope(const KeyModifiersScope&) = delete;
  KeyModifiersScope& operator=(const KeyModifiersScope&) = delete;

 private:
  bool m_hadModifiers;
  Qt::KeyboardModifiers m_previous;
};
