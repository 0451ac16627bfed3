// Hooks through which tests answer the layer's modal boxes and the save
// dialog without a person, and set the clock by which a progress bar paces
// its drawing. The program itself never sets them and so uses the real
// dialogs and the system's clock. Not thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "WinTypes.h"

struct MessageBoxCall {
  std::string text;     // as shown (UTF-8)
  std::string caption;
  UINT type;
  bool hasOwner;
};

// Called instead of showing a box; returns the button pressed (IDOK).
using MessageBoxHook = std::function<int(const MessageBoxCall&)>;
void SetMessageBoxHook(MessageBoxHook hook);

struct FileDialogCall {
  bool open;
  std::string defaultExt;
  UINT flags;
};

// Called instead of running a file dialog; returns the chosen path, as the
// user would type it (the default extension is then added as the real dialog
// adds it), or nothing for a cancel.
using FileDialogHook = std::function<std::optional<std::string>(const FileDialogCall&)>;
void SetFileDialogHook(FileDialogHook hook);

// Called instead of the steady clock when a control decides whether to draw
// (DrawThrottle); returns microseconds. An empty hook restores the clock.
using DrawClockHook = std::function<std::int64_t()>;
void SetDrawClockHook(DrawClockHook hook);
