// The writeback of a large save on a helper thread (Linux), so that the flush before the rename
// finds little left to do. Inside framework/core only.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace fw {

// Starts the writeback of what a save has written so far, on a helper thread while the caller
// formats the rest, so that the flush before the rename finds little left to do. It only starts
// it: the waiting and every error stay with that flush (fsync), which sees the errors of all the
// file's writeback, this one's too; sync_file_range without its wait flags leaves the file's
// error state as it is. Destruction waits for the call under way.
class TWriteback {
 public:
  explicit TWriteback(int fd) : FFd(fd), FThread([this] { Run(); }) {}
  TWriteback(const TWriteback&) = delete;
  TWriteback& operator=(const TWriteback&) = delete;
  ~TWriteback();

  // Everything before end is written: have it go to disk.
  void Start(off_t end);

 private:
  void Run();

  const int FFd;
  std::mutex FMutex;
  std::condition_variable FWake;
  off_t FEnd = 0;
  bool FStop = false;
  std::thread FThread;  // last: it starts running at construction
};

// Writeback is started once this much is written, and by WriteAt for each such block.
inline constexpr long long kWritebackFrom = 4ll << 20;

}  // namespace fw
