#include "framework/core/ProcessEnd.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>

// The sanitizers check for leaks when the process ends, so their builds free everything.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PELKO_FREES_AT_END 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer) || __has_feature(leak_sanitizer)
#define PELKO_FREES_AT_END 1
#endif
#endif

namespace fw {

namespace {
std::atomic<bool> gLeftToSystem{false};
}  // namespace

bool LeavesMemoryToSystem() noexcept {
#if defined(PELKO_FREES_AT_END)
  return false;
#else
  return true;
#endif
}

void LeaveMemoryToSystem() noexcept {
  if (LeavesMemoryToSystem()) gLeftToSystem.store(true);
}

bool MemoryLeftToSystem() noexcept { return gLeftToSystem.load(); }

void EndProcess(int code) {
  if (!LeavesMemoryToSystem()) return;
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  // _Exit: no destructors and no exit handlers; on Windows it ends the process by ExitProcess.
  std::_Exit(code);
}

}  // namespace fw
