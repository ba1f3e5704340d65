/*
 * Works out how many threads a job deserves and spreads numbered parts over them. The processor
 * count and the size limit are independent helpers; ParallelFor takes whatever thread count it is
 * given, and its caller works alongside the helpers until every part has run.
 */
#include "framework/core/Parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace fw {

int UsableProcessors() noexcept {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
#elif defined(_WIN32)
  DWORD_PTR process = 0, system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
    int n = 0;
    // Each round clears the lowest set bit, so mask 1011 counts 3.
    for (DWORD_PTR m = process; m; m &= m - 1) ++n;
    return n;
  }
#endif
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

int ThreadsForSize(int threads, unsigned long long size,
                   unsigned long long bytesPerThread) noexcept {
  // Rounds down, so each thread gets at least bytesPerThread; zero counts as 1 to avoid dividing
  // by it.
  const unsigned long long most = size / (bytesPerThread > 0 ? bytesPerThread : 1);
  if (threads < 2 || most < static_cast<unsigned long long>(kFewestSplitThreads)) return 1;
  return most < static_cast<unsigned long long>(threads) ? static_cast<int>(most) : threads;
}

void ParallelFor(int n, int threads, const std::function<void(int part)>& body) {
  if (n <= 0) return;
  threads = std::clamp(threads, 1, n);
  std::vector<std::exception_ptr> errors(static_cast<std::size_t>(n));
  std::atomic<int> next{0};
  auto run = [&] {
    for (int k; (k = next.fetch_add(1, std::memory_order_relaxed)) < n;) {
      try {
        body(k);
      } catch (...) {
        errors[static_cast<std::size_t>(k)] = std::current_exception();
      }
    }
  };
  std::vector<std::thread> helpers;
  // Allocating before any thread starts keeps a failed allocation from destroying joinable
  // threads, which would terminate the program.
  helpers.reserve(static_cast<std::size_t>(threads - 1));
  for (int t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(run);
    } catch (const std::system_error&) {
      break;  // the threads there are take the parts
    }
  }
  run();
  for (std::thread& h : helpers) h.join();
  // Slots follow part numbers, so the lowest failing part's exception wins, whatever the timing.
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
}

}  // namespace fw
