// Which system command opens the About box. The main window appends an item
// with IDM_ABOUT to its system menu and asks this when a command arrives.
// Pure; no window is needed to answer.
#pragma once

#include <cstdint>

// The system-menu item that opens the About box.
inline constexpr std::uint32_t IDM_ABOUT = 0x0010;

// Whether a system command opens the About box: the system keeps the low four
// bits of a command's id for its own use, so 0x0010 to 0x001F all do.
bool IsAboutCommand(std::uint32_t id);
