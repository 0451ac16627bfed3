// The stacks of the threads that the window's process makes after its start:
// the toolkit's (its X event reader, its bus connection, its file dialog's
// and its pool's) and the scan's workers. Each thread reserves its stack
// whole in the address space when it is made, by default as large as the
// main thread's limit (8 MiB); a dozen such threads took half of a 200 MB
// limit on the address space, so that a thread could not be made while
// memory was still there, and the toolkit then waits for it without end.
// Call once at the very start, before any thread is made.
#pragma once

// Makes every thread made later without a size of its own reserve
// kThreadStackBytes for its stack. False when the system refused (the
// threads then keep the system's size).
bool UseSmallThreadStacks();

// 1 MiB: what the same toolkit's threads and the scan's workers get by
// default on Windows, with room to spare.
inline constexpr unsigned long kThreadStackBytes = 1ul << 20;
