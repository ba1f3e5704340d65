// Splitting one job across the processors the process may use.
//
// ParallelFor runs a body once for each of n parts, on up to `threads` threads of which the
// caller's own is one: the caller takes part 0, each helper thread one part after the other in
// a fixed order (part k on thread k % threads), so that the memory a part fills is first touched
// by the thread that fills it. It returns when every part has ended. When bodies raise, the
// exception of the lowest part that raised is passed on, after all have ended; the others are
// dropped. Where the system gives no more threads, the threads there are take the parts of the
// missing ones, so a shortage of threads never fails the job.
#pragma once

#include <functional>

namespace fw {

// The processors this process may run on (its affinity mask where the system has one), at
// least 1.
int UsableProcessors() noexcept;

void ParallelFor(int n, int threads, const std::function<void(int part)>& body);

}  // namespace fw
