// The reads of FileIO.h that are the same on every system, and the read in parts; opening the
// file, taking its claim and each part's reads are the system's (FileRead_posix.cpp,
// FileRead_win.cpp).
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "framework/core/FileIO.h"
#include "framework/core/FileIOSystem.h"
#include "framework/core/Parallel.h"
#include "framework/core/Prefault.h"

namespace fw {

namespace {

// Pieces of this size stay in the processor's cache between the read and the observer.
constexpr std::size_t kObservedPiece = std::size_t{512} << 10;
// The most one read asks for (Windows' ReadFile takes a 32-bit count).
constexpr std::size_t kLargestRead = std::size_t{1} << 30;

}  // namespace

std::size_t ReadFully(TSystemFile file, char* data, std::size_t size, const std::string& path,
                      const TPieceObserver& onPiece) {
  const std::size_t most = onPiece ? kObservedPiece : kLargestRead;
  std::size_t done = 0;
  while (done < size) {
    const std::size_t n = sys::ReadSome(file, data + done, std::min(most, size - done), path);
    if (n == 0) break;
    if (onPiece) onPiece(data + done, n);
    done += n;
  }
  return done;
}

TFileBuffer ReadOpenFile(TSystemFile file, std::size_t capacity, const std::string& path,
                         const TPieceObserver& onPiece) {
  TFileBuffer result;
  std::unique_ptr<char[]>& data = TFileAccess::Data(result);
  std::size_t& size = TFileAccess::Size(result);
  data = std::make_unique_for_overwrite<char[]>(capacity + 1);
  PrefaultPages(data.get(), capacity);
  size = ReadFully(file, data.get(), capacity, path, onPiece);
  if (size < capacity) return result;
  // The file grew since its size was taken, or it reports none (/proc, a device): read on.
  for (;;) {
    char probe[65536];
    std::size_t n = ReadFully(file, probe, sizeof probe, path, nullptr);
    if (n == 0) return result;
    std::size_t newCapacity = (size + n) * 2;
    auto bigger = std::make_unique_for_overwrite<char[]>(newCapacity);
    std::memcpy(bigger.get(), data.get(), size);
    std::memcpy(bigger.get() + size, probe, n);
    if (onPiece) onPiece(bigger.get() + size, n);
    size += n;
    size += ReadFully(file, bigger.get() + size, newCapacity - size, path, onPiece);
    data = std::move(bigger);
    if (size < newCapacity) return result;
  }
}

bool ReadInParts(char* data, std::size_t size, int threads,
                 const std::function<TPartReader()>& openPart) {
  constexpr std::size_t kPage = 4096;
  std::atomic<bool> shorter{false};
  const int n = threads * kPartsPerThread;
  ParallelFor(n, threads, [&](int part) {
    const std::size_t parts = static_cast<std::size_t>(n);
    const std::size_t k = static_cast<std::size_t>(part);
    const std::size_t begin = size / parts * k & ~(kPage - 1);
    const std::size_t end = k + 1 == parts ? size : size / parts * (k + 1) & ~(kPage - 1);
    if (end <= begin) return;
    const TPartReader readAt = openPart();
    PrefaultPages(data + begin, end - begin);
    for (std::size_t done = begin; done < end;) {
      const std::size_t got =
          readAt(data + done, std::min(end - done, kLargestRead), static_cast<long long>(done));
      if (got == 0) {
        shorter = true;
        return;
      }
      done += got;
    }
  });
  return !shorter;
}

TFileBuffer ReadFileBuffer(const std::string& path) { return ReadFileBuffer(path, nullptr); }

std::string ReadWholeFile(const std::string& path) {
  TFileBuffer buffer = ReadFileBuffer(path);
  return std::string(buffer.Data(), buffer.Size());
}

}  // namespace fw
