// Through the C library's default attributes of new threads, which a
// thread made with no attributes (std::thread) or without a stack size of
// its own (the toolkit's QThread) takes.
#include "win/qt/ThreadStacks.h"

#include <pthread.h>

bool UseSmallThreadStacks() {
  pthread_attr_t attributes;
  if (pthread_getattr_default_np(&attributes) != 0) return false;
  const bool set = pthread_attr_setstacksize(&attributes, kThreadStackBytes) == 0 &&
                   pthread_setattr_default_np(&attributes) == 0;
  pthread_attr_destroy(&attributes);
  return set;
}
