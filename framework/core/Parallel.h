// Splitting one job across the processors the process may use.
//
// ParallelFor runs a body once for each of n parts, on up to `threads` threads of which the
// caller's own is one. Each thread takes the next part not yet taken, in order, until none is
// left: a thread that the system keeps waiting (on a busy machine) takes fewer parts, instead of
// holding up the others at the end. Callers cut their job into a few more parts than threads for
// that, and have each part fill its own memory, so that it is first touched by the thread that
// fills it. ParallelFor returns when every part has ended. When bodies raise, the exception of
// the lowest part that raised is passed on, after all have ended; the others are dropped. Where
// the system gives no more threads, the threads there are take all parts, so a shortage of
// threads never fails the job. Parts must not wait for each other.
#pragma once

#include <functional>

namespace fw {

// The processors this process may run on (its affinity mask where the system has one), at
// least 1.
int UsableProcessors() noexcept;

void ParallelFor(int n, int threads, const std::function<void(int part)>& body);

// How many parts a job for ParallelFor is cut into per thread.
inline constexpr int kPartsPerThread = 4;

// Threads for a job on a file of size bytes, one for every bytesPerThread of it, up to
// threads; 1 when it would get fewer than kFewestSplitThreads, whose start costs more than they
// save on a small job. Always 1 or more.
inline constexpr int kFewestSplitThreads = 4;
int ThreadsForSize(int threads, unsigned long long size,
                   unsigned long long bytesPerThread) noexcept;

}  // namespace fw
