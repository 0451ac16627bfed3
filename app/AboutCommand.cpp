/*
 * Matches ids by bits 4 to 15 alone, so 0x10017 counts too.
 */
#include "app/AboutCommand.h"

bool IsAboutCommand(std::uint32_t id) { return (id & 0xFFF0u) == IDM_ABOUT; }
