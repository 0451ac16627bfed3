// The hooks of the window layer, toolkit-free and the same on every layer:
// by them a test answers the modal boxes, the save dialog and modal dialogs
// without a person and sets the clock by which a progress bar paces its
// drawing. The layer asks them before it shows anything; the program itself
// never sets one and so uses the real dialogs and the system's clock. Here
// too the echo of every box on standard error. Not thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "win/Toolkit.h"

class CDialog;

struct MessageBoxCall {
  std::string text;  // as shown (UTF-8)
  std::string caption;
  UINT type;
  bool hasOwner;
};

// Called instead of showing a box; returns the button pressed (IDOK).
using MessageBoxHook = std::function<int(const MessageBoxCall&)>;
void SetMessageBoxHook(MessageBoxHook hook);
// The hook set, or an empty function; for the layers.
const MessageBoxHook& CurrentMessageBoxHook();

struct FileDialogCall {
  bool open;
  std::string defaultExt;
  UINT flags;
  bool hasOwner;  // the dialog has an owner window (the main window)
};

// Called instead of running a file dialog; returns the chosen path, as the
// user would type it (the default extension is then added as the real dialog
// adds it), or nothing for a cancel.
using FileDialogHook = std::function<std::optional<std::string>(const FileDialogCall&)>;
void SetFileDialogHook(FileDialogHook hook);
const FileDialogHook& CurrentFileDialogHook();

// Called with each dialog whose modal run has begun (its window shown, its
// loop running), such as the About box; the hook may read it and end it.
// Null removes the hook.
using ModalDialogHook = std::function<void(CDialog&)>;
void SetModalDialogHook(ModalDialogHook hook);
const ModalDialogHook& CurrentModalDialogHook();

// Writes "caption: text" and a line end to standard error, so that a box
// shown at start-up is also seen from a terminal; every box does so first.
void EchoMessageBox(const MessageBoxCall& call);

// Called instead of the steady clock when a control decides whether to draw
// (DrawThrottle); returns microseconds. An empty hook restores the clock.
using DrawClockHook = std::function<std::int64_t()>;
void SetDrawClockHook(DrawClockHook hook);
