// Whether the process has the file descriptors that the toolkit and the
// window need: the toolkit takes a dozen as it starts (the display's socket,
// its wakeup pipes and event descriptors, the fonts), the window its two
// files, the file dialog more. Without them the toolkit aborts midway, or
// shows a box that it cannot draw and waits. Checked before the toolkit
// starts, so that the process can end with the cause instead.
#pragma once

#include <string>

// The descriptors asked for: well above what a running window holds.
inline constexpr int kDescriptorsNeeded = 32;

// Raises the soft limit of open files up to the hard one where it is lower,
// then tries to have kDescriptorsNeeded more descriptors at once (and gives
// them back). True when they could be had; otherwise reason says why, naming
// the system's error (EMFILE) and the limit.
bool HasDescriptorRoom(std::string& reason);
