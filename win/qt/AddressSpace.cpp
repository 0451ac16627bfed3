// A reservation without access and without backing store counts against
// the limit on the address space as any mapping does, and costs nothing else.
#include "win/qt/AddressSpace.h"

#include <sys/mman.h>

#include <atomic>

namespace {

std::atomic<void*> g_reserve{nullptr};

}  // namespace

bool AddressSpaceExhausted() {
  void* probe = mmap(nullptr, kAddressSpaceProbeBytes, PROT_NONE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (probe == MAP_FAILED) return true;
  munmap(probe, kAddressSpaceProbeBytes);
  return false;
}

void HoldRoomForTheFatalBox() {
  void* reserve =
      mmap(nullptr, kFatalBoxReserveBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (reserve != MAP_FAILED) g_reserve = reserve;
}

void GiveRoomToTheFatalBox() {
  if (void* reserve = g_reserve.exchange(nullptr)) munmap(reserve, kFatalBoxReserveBytes);
}
