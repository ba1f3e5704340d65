#include "app/EarlyLoad.h"

#include <thread>
#include <utility>

#include "app/CommandLine.h"
#include "app/DxfPath.h"
#include "framework/core/Parallel.h"
#include "framework/core/ThreadMemory.h"

namespace {

// The load under way or done; only the GUI thread starts, takes and discards it.
struct TPending {
  ~TPending() {
    if (Thread.joinable()) Thread.join();
  }
  std::thread Thread;
  std::unique_ptr<TEarlyLoad> Load;  // the thread's until it is joined
};

TPending& Pending() {
  static TPending pending;
  return pending;
}

// Ends the thread and hands its load over (nullptr when none was started).
std::unique_ptr<TEarlyLoad> Join() {
  TPending& pending = Pending();
  if (pending.Thread.joinable()) pending.Thread.join();
  return std::move(pending.Load);
}

}  // namespace

void StartEarlyLoad(const TConversionOptions& options) {
  DiscardEarlyLoad();
  const TArgList args = FileArgs();
  if (args.empty()) return;
  const std::string& path = args.front();
  if (!IsExistingFile(path) || !HasDxfExtension(path)) return;
  fw::KeepThreadMemorySmall();  // before the load's threads start, as the run does it
  TPending& pending = Pending();
  try {
    auto load = std::make_unique<TEarlyLoad>();
    load->Path = path;
    load->Daten = std::make_unique<TDXFDaten>();
    // Of many processors one is left to the GUI thread, which starts the application meanwhile;
    // of a few, each is worth more to the load, whose split would lose a whole share. The run
    // sets its own threads again for the rest.
    TConversionOptions loadOptions = options;
    if (loadOptions.Threads <= 0) {
      const int processors = fw::UsableProcessors();
      loadOptions.Threads = processors > fw::kFewestSplitThreads ? processors - 1 : processors;
    }
    SetRunThreads(*load->Daten, loadOptions);
    TEarlyLoad* target = load.get();
    pending.Load = std::move(load);
    pending.Thread = std::thread([target] {
      try {
        target->Daten->LoadFromFile(target->Path);
      } catch (...) {
        target->Error = std::current_exception();
      }
    });
  } catch (...) {
    // No memory or no thread: the run loads the file itself.
    pending.Load.reset();
  }
}

std::unique_ptr<TEarlyLoad> TakeEarlyLoad(const std::string& path) {
  std::unique_ptr<TEarlyLoad> load = Join();
  if (load && load->Path != path) load.reset();
  return load;
}

void DiscardEarlyLoad() noexcept { Join().reset(); }
