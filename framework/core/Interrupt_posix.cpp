#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

#include "framework/core/Interrupt.h"

namespace fw {

namespace {

std::atomic<int> GInterrupt{0};

bool Ignored(int sig) {
  struct sigaction current {};
  return ::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void Watch(sigset_t set) {
  for (;;) {
    int sig = 0;
    if (::sigwait(&set, &sig) != 0) continue;
    int none = 0;
    if (GInterrupt.compare_exchange_strong(none, 128 + sig)) continue;
    // The second request: end as the signal's default would, from this thread, the one thread
    // in which the signal is not blocked once it is taken out of the waited-for set.
    ::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(sig);
  }
}

}  // namespace

void CatchInterrupts() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGTERM})
    if (!Ignored(sig)) sigaddset(&set, sig);
  if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
  // Threads started from now on inherit the mask; this one is the only taker.
  std::thread(Watch, set).detach();
}

int InterruptExitCode() { return GInterrupt.load(); }

}  // namespace fw
