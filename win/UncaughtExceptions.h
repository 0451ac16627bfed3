// What becomes of an exception that leaves a thread of the window, the
// toolkit's own threads (its file dialog's, its pool's) included, where no
// code of ours can catch it: under a limit on memory they throw
// std::bad_alloc, and the default end would be an abort by signal. Here it
// ends the process as exhausted memory does everywhere else, with the line
// on standard error, the fatal box and exit code 1.
#pragma once

// Makes an uncaught std::bad_alloc, on any thread, end the process through
// FatalError with "Out of memory"; any other uncaught exception still aborts,
// as a fault of the program. Process-wide; call it once at start-up.
void EndUncaughtOutOfMemoryAsFatal();
