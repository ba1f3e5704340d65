#include "framework/core/ThreadMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#include <pthread.h>
#endif

namespace fw {

namespace {

constexpr int kOwnMappingFromBytes = 128 << 10;  // glibc's own threshold before it moves

}  // namespace

void KeepThreadMemorySmall() noexcept {
#if defined(__GLIBC__)
  static const bool done = [] {
    // One arena: the helpers allocate little (their work fills memory taken beforehand), so
    // sharing costs no measurable time, and no arena is left behind by a thread that has ended.
    ::mallopt(M_ARENA_MAX, 1);
    // Large blocks in mappings of their own, given back when freed. glibc otherwise raises this
    // threshold to the size of each large block freed, so that after one large drawing the next
    // one's buffers come from the heap, which a limit lets grow less far than mappings.
    ::mallopt(M_MMAP_THRESHOLD, kOwnMappingFromBytes);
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
