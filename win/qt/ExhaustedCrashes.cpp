// The handler runs once per signal (SA_RESETHAND): when memory is not what
// ran out it returns with the default action back in place, and the fault
// (or the abort's signal, raised again) ends the process as it would have.
#include "win/qt/ExhaustedCrashes.h"

#include <signal.h>

#include <initializer_list>

#include "core/FatalError.h"
#include "win/qt/AddressSpace.h"

namespace {

void OnCrash(int number) {
  if (AddressSpaceExhausted()) FatalErrorWithoutBox(FatalMessages[kOutOfMemory]);
  // An abort's signal, or GLib's breakpoint after a failed allocation, was
  // raised by the process itself and is not raised again by a return, as a
  // fault is.
  if (number == SIGABRT || number == SIGTRAP) raise(number);
}

}  // namespace

void EndCrashesOfExhaustedMemoryAsFatal() {
  struct sigaction action {};
  action.sa_handler = &OnCrash;
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (const int number : {SIGSEGV, SIGBUS, SIGABRT, SIGTRAP}) sigaction(number, &action, nullptr);
}
