/*
 * Start hands a new end offset to the helper thread under FMutex; Run starts writeback from where
 * it last stopped up to that offset.
 */
#include "framework/core/Writeback_posix.h"

#include <fcntl.h>

namespace fw {

TWriteback::~TWriteback() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FStop = true;
  }
  FWake.notify_one();
  FThread.join();
}

void TWriteback::Start(off_t end) {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FEnd = end;
  }
  FWake.notify_one();
}

void TWriteback::Run() {
  off_t started = 0;
  std::unique_lock<std::mutex> lock(FMutex);
  for (;;) {
    FWake.wait(lock, [&] { return FStop || FEnd > started; });
    if (FStop) return;  // what is left is the flush's
    const off_t end = FEnd;
    // Unlocked during the call, so Start need not wait for it; the wait's condition catches an
    // FEnd raised meanwhile.
    lock.unlock();
    ::sync_file_range(FFd, started, end - started, SYNC_FILE_RANGE_WRITE);
    started = end;
    lock.lock();
  }
}

}  // namespace fw
