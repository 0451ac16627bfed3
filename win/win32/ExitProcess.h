// The end of the process after a start-up failure is the system's own
// ExitProcess: output already written reaches its files, but no destructor
// runs and the program does not shut down.
// What every layer's header of this name declares: ../WindowLayer.h.
#pragma once

#include "win/win32/WinTypes.h"
