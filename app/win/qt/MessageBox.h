// The modal boxes of the layer: the message box of CWnd::MessageBox and the
// fatal error box that the core shows. Both go through the test hook when one
// is set. Single-threaded.
#pragma once

#include "WinHooks.h"

class QWidget;

// Shows the box of call, owned by owner (null: none), and waits until it is
// closed; the test hook answers instead when one is set. The button pressed:
// IDOK.
int ShowMessageBox(const MessageBoxCall& call, QWidget* owner);

// The fatal error box for SetFatalBox: application modal, no owner, the
// error icon, one OK button. It does not write to standard error, since the
// core's FatalError has done so.
void ShowFatalBox(const char* caption, const char* message);
