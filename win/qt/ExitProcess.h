// The end of the process after a start-up failure.
// What every layer's header of this name declares: ../WindowLayer.h.
#pragma once

#include "win/qt/WinTypes.h"

// Ends the process at once with code: output already written reaches its
// files, but no destructor runs and the framework does not shut down.
[[noreturn]] void ExitProcess(UINT code);
