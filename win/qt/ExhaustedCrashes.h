// A crash of the toolkit when memory runs out: its C libraries (the X
// connection's, the font and image libraries') take a failed allocation for
// memory, or end the process with an abort or a breakpoint of their own
// (GLib's, when an allocation fails), and the window would end by a signal
// with no word of why. A crash, an abort or such a breakpoint while the
// address space is all but exhausted (AddressSpace.h) ends the process as
// exhausted memory does, with the fatal line and exit code 1; any other stays
// what it is, with its default end and core dump.
#pragma once

// Installs the handler of SIGSEGV, SIGBUS, SIGABRT and SIGTRAP for the whole
// run. Call it once at start-up, before the toolkit starts.
void EndCrashesOfExhaustedMemoryAsFatal();
