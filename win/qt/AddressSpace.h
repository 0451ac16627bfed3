// The process's address space under a limit on it (ulimit -v) that the
// window has reached. Whether it is all but exhausted: the one way to tell,
// after the toolkit failed without saying why (a library it could not map,
// a connection it could not make, a pointer it did not check), that memory
// is what it lacked; async-signal-safe, since a crash's handler asks it. And
// a reserve of it held from the start for the fatal box, which needs room of
// its own to be drawn once everything else has been taken.
#pragma once

#include <cstddef>

// Address space that any process has to spare unless a limit is reached: on
// a 64-bit system without a limit it is always there, and under a limit that
// the window has run into it is not.
inline constexpr std::size_t kAddressSpaceProbeBytes = std::size_t{64} << 20;

// True when kAddressSpaceProbeBytes more could not be reserved now (no
// memory is touched, and the reservation is given back at once).
bool AddressSpaceExhausted();

// Address space held back from the start for the fatal box: enough for the
// box's window, its picture and its text.
inline constexpr std::size_t kFatalBoxReserveBytes = std::size_t{16} << 20;

// Reserves kFatalBoxReserveBytes (no memory is touched); once, at start-up.
void HoldRoomForTheFatalBox();
// Gives the reserve back, so that the box can be made; any thread, once.
void GiveRoomToTheFatalBox();
