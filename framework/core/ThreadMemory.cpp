#include "framework/core/ThreadMemory.h"

// Under AddressSanitizer (and the other sanitizers that bring their own allocator) glibc's
// malloc is not the one in use: its tuning does nothing there, and malloc_trim walks arenas
// that were never set up (seen crashing in mtrim on a worker thread).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PELKO_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define PELKO_OWN_ALLOCATOR 1
#endif
#endif

#if defined(__GLIBC__) && !defined(PELKO_OWN_ALLOCATOR)
#define PELKO_TUNE_GLIBC_MALLOC 1
#include <malloc.h>
#include <pthread.h>
#endif

namespace fw {

#if defined(PELKO_TUNE_GLIBC_MALLOC)
namespace {

constexpr int kOwnMappingFromBytes = 128 << 10;  // glibc's own threshold before it moves

}  // namespace
#endif

void KeepThreadMemorySmall() noexcept {
  // The sanitizers' frames are several times larger than a release build's: a stack that is
  // ample here could overflow there without any fault of ours, so they keep the default.
#if defined(PELKO_TUNE_GLIBC_MALLOC)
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
#if defined(PELKO_TUNE_GLIBC_MALLOC)
  ::malloc_trim(0);
#endif
}

}  // namespace fw
