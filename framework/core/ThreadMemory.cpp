#include "framework/core/ThreadMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#include <pthread.h>
#endif

namespace fw {

void KeepThreadMemorySmall() noexcept {
#if defined(__GLIBC__)
  static const bool done = [] {
    // One arena: the helpers allocate little (their work fills memory taken beforehand), so
    // sharing costs no measurable time, and no arena is left behind by a thread that has ended.
    ::mallopt(M_ARENA_MAX, 1);
    pthread_attr_t attr;
    if (::pthread_attr_init(&attr) == 0) {
      if (::pthread_attr_setstacksize(&attr, kThreadStackBytes) == 0)
        ::pthread_setattr_default_np(&attr);
      ::pthread_attr_destroy(&attr);
    }
    return true;
  }();
  (void)done;
#endif
}

void ReturnFreedMemory() noexcept {
#if defined(__GLIBC__)
  ::malloc_trim(0);
#endif
}

}  // namespace fw
