// Releasing a list's storage: the file buffer, the record block and the arena's blocks, freed on
// a helper thread when they are large.
#include "dxf/StorageRelease.h"

#if defined(__linux__)
#include <sys/resource.h>
#endif

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "dxf/DXF_Daten.h"
#include "dxf/TextArena.h"
#include "framework/core/ThreadMemory.h"

using namespace dxf_pairs;

namespace {

// From this size on, the storage is freed on a helper thread.
constexpr std::size_t kFreeInBackgroundFrom = std::size_t{8} << 20;

// Storage on its way back on a helper thread, of any list. A trivially destructible counter, so
// that a helper still running while the process ends finds it in place.
std::atomic<int> gStorageBeingFreed{0};

// Counts one storage being freed for as long as it lives; declared first in the storage, it
// goes last, after everything else was freed.
struct TBeingFreed {
  TBeingFreed() noexcept { gStorageBeingFreed.fetch_add(1); }
  TBeingFreed(const TBeingFreed&) = delete;
  TBeingFreed& operator=(const TBeingFreed&) = delete;
  ~TBeingFreed() {
    fw::ReturnFreedMemory();
    gStorageBeingFreed.fetch_sub(1);
    gStorageBeingFreed.notify_all();
  }
};

// Under a limit on the address space the helper's stack would count against it, and stay
// mapped for the next thread after the helper ended; the storage is then freed in place.
bool AddressSpaceLimited() noexcept {
#if defined(__linux__)
  struct rlimit limit {};
  return ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
#else
  return false;
#endif
}

}  // namespace

// A new load waits until the storage freed before it is back with the system: under a memory
// limit the next drawing (or the same one read again after a failed split run) must not be taken
// in while the last one is still held.
void dxf_pairs::AwaitStorageFreed() noexcept {
  for (int n; (n = gStorageBeingFreed.load()) != 0;) gStorageBeingFreed.wait(n);
}

void TDXFDaten::Clear() {
  FreeStorage();
  FArenaBase = 0;
  FSlots.clear();
  FMainCursor = TArenaCursor();
  FSliceCursor = TArenaCursor();
  FParallelWrites = false;
  FSharedSlots.clear();
  FSharedNext = 0;
  FSharedLeft = 0;
  FLastShared = TDXFDatenSatz::kNoPosition;
  FLastSharedLength = 0;
  FLongLengths.clear();
  FOddCodes.clear();
  FOddCodeFields.clear();
  FForm = TForm::Ascii;
  FBinaryTail.clear();
}

// Giving the pages of a large drawing back takes a while (BENCHMARKS.md, "Timings behind the
// code"), which a helper thread can spend while the caller goes on.
void TDXFDaten::FreeStorage() noexcept {
  const std::size_t bytes =
      FFile.Size() + Storage().capacity() * sizeof(TDXFDatenSatz) + FBlocks.size() * kChunkSize;
  if (bytes >= kFreeInBackgroundFrom && !AddressSpaceLimited()) {
    try {
      struct TStorage {
        TBeingFreed Mark;
        fw::TFileBuffer File;
        TRecords Records;
        std::vector<std::unique_ptr<char[]>> Blocks;
      };
      auto storage = std::make_unique<TStorage>();
      storage->File = std::move(FFile);
      storage->Records.swap(Storage());
      storage->Blocks.swap(FBlocks);
      std::thread([garbage = std::move(storage)]() mutable { garbage.reset(); }).detach();
    } catch (...) {
      // No thread to be had: what was handed over went with the lambda, the rest goes below.
    }
  }
  const bool large =
      FFile.Size() + Storage().capacity() * sizeof(TDXFDatenSatz) + FBlocks.size() * kChunkSize >=
      kFreeInBackgroundFrom;
  FFile = fw::TFileBuffer();
  TRecords().swap(Storage());
  FBlocks.clear();
  // A small list's memory goes back to the heap for the next one; only a large one's is worth a
  // walk over the heap (a batch of thousands of small drawings would otherwise trim after each).
  if (large) fw::ReturnFreedMemory();
}
