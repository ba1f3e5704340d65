// Writing the pair list back: every record formatted (dxf/PairFormat.h) into a buffer and handed
// to the atomic writer, by one thread, or by several each at the place its records take in the
// file.
#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "dxf/DXF_Daten.h"
#include "dxf/PairFormat.h"
#include "dxf/TextArena.h"
#include "framework/core/Parallel.h"

using namespace dxf_pairs;

namespace {

// Output is gathered in a buffer of this size and written piecewise, so a save needs no second
// copy of the whole file in memory.
constexpr std::size_t kWriteBufferSize = 4 << 20;
// Each thread of a split save gathers its pairs in a buffer of this size.
constexpr std::size_t kPieceBufferSize = std::size_t{64} << 10;
// The most threads a save uses. The file system takes the writes into one file one at a time
// (ext4 holds the file's lock for each), so more threads only wait for it: two and four threads
// save a large drawing in about two thirds of one thread's time, more gain nothing
// (BENCHMARKS.md, "Timings behind the code").
constexpr int kSaveThreads = 4;

// A pair whose text does not fit a buffer goes to the writer directly: put gets the code line,
// the text and its line end one after the other. Returns the bytes put.
template <class TPut>
std::size_t PutLongPair(int32_t code, const char* text, std::size_t length, TPut put) {
  char head[kCodeLineCapacity];
  const std::size_t headSize = static_cast<std::size_t>(WriteCodeLine(head, code) - head);
  put(head, headSize);
  put(text, length);
  put("\r\n", 2);
  return headSize + length + 2;
}

// Gathers output into a fixed buffer and hands it to the writer when full.
class TOutput {
 public:
  explicit TOutput(fw::TAtomicFileWriter& writer)
      : FWriter(writer),
        FBuf(std::make_unique_for_overwrite<char[]>(kWriteBufferSize)),
        FLines(CodeLines()) {}

  void Pair(int32_t code, const char* text, std::size_t length, bool wide) {
    if (kWriteBufferSize - FUsed < length + kPairSlack) {
      Flush();
      if (length + kPairSlack > kWriteBufferSize) {
        PutLongPair(code, text, length,
                    [this](const char* p, std::size_t n) { FWriter.Write(p, n); });
        return;
      }
    }
    char* start = FBuf.get() + FUsed;
    FUsed += static_cast<std::size_t>(FormatPair(FLines, start, code, text, length, wide) - start);
  }
  void Flush() {
    if (FUsed > 0) FWriter.Write(FBuf.get(), FUsed);
    FUsed = 0;
  }

 private:
  fw::TAtomicFileWriter& FWriter;
  std::unique_ptr<char[]> FBuf;
  std::size_t FUsed = 0;
  const TCodeLines& FLines;
};

}  // namespace

// Whether 16 bytes can be read from the text's start. Defined here, by its one user, so that the
// save's loop has it inline.
inline bool TDXFDaten::CanReadWide(const TDXFDatenSatz& r) const noexcept {
  uint64_t pos = r.Position();
  if (pos < FFile.Size()) return FFile.Size() - pos >= kWideCopy;
  // Short texts lie in whole arena chunks; only big texts get blocks of their own size.
  return ((pos - FArenaBase) & (kChunkSize - 1)) + kWideCopy <= kChunkSize;
}

void TDXFDaten::SaveToFile(const std::string& path) {
  const std::string& target = path.empty() ? FileName : path;
  // Saving over the loaded file: only if it is still the file that was loaded.
  fw::TAtomicFileWriter writer(target,
                               FClaim.Holds() && target == FClaim.Path() ? &FClaim : nullptr);
  const int threads = std::min(WorkThreads(), kSaveThreads);
  if (IsBinary()) {
    SaveBinary(writer, threads);
  } else if (threads > 1) {
    SaveInPieces(writer, threads);
  } else {
    auto out = std::make_unique<TOutput>(writer);
    for (const TDXFDatenSatz& r : Storage()) {
      std::size_t n = Length(r);
      out->Pair(CodeOf(r), n ? Bytes(r) : "", n, n && CanReadWide(r));
    }
    out->Flush();
  }
  writer.Commit();
}

// The records are cut into a few ranges a thread. First the bytes each range takes in the file
// are added up, which gives every range its place; then each range is formatted through a
// small buffer and written at that place, without waiting for the ranges in front of it (the
// file system may still take the writes one at a time).
void TDXFDaten::SaveInPieces(fw::TAtomicFileWriter& writer, int threads) {
  const TRecords& records = Storage();
  const std::size_t count = records.size();
  const int n = threads * fw::kPartsPerThread;
  const std::size_t parts = static_cast<std::size_t>(n);
  const TCodeLines& lines = CodeLines();
  auto first = [&](std::size_t k) { return count / parts * k + std::min(k, count % parts); };
  std::vector<unsigned long long> offsets(parts + 1, 0);
  fw::ParallelFor(n, threads, [&](int part) {
    const std::size_t k = static_cast<std::size_t>(part);
    unsigned long long size = 0;
    for (std::size_t i = first(k), last = first(k + 1); i < last; ++i)
      size += PairSize(lines, CodeOf(records[i]), Length(records[i]));
    offsets[k + 1] = size;
  });
  for (std::size_t k = 1; k <= parts; ++k) offsets[k] += offsets[k - 1];
  // One buffer a thread, taken here rather than by each thread, whose heap would keep the freed
  // buffer; a range borrows one while it runs.
  std::vector<std::unique_ptr<char[]>> spare;
  for (int t = 0; t < threads; ++t)
    spare.push_back(std::make_unique_for_overwrite<char[]>(kPieceBufferSize));
  std::mutex spareLock;
  fw::ParallelFor(n, threads, [&](int part) {
    const std::size_t k = static_cast<std::size_t>(part);
    std::unique_ptr<char[]> buffer;
    {
      std::lock_guard<std::mutex> hold(spareLock);
      buffer = std::move(spare.back());
      spare.pop_back();
    }
    struct TGiveBack {
      std::unique_ptr<char[]>& Buffer;
      std::vector<std::unique_ptr<char[]>>& Spare;
      std::mutex& Lock;
      ~TGiveBack() {
        std::lock_guard<std::mutex> hold(Lock);
        Spare.push_back(std::move(Buffer));
      }
    } giveBack{buffer, spare, spareLock};
    unsigned long long at = offsets[k];
    std::size_t used = 0;
    auto flush = [&] {
      if (used == 0) return;
      writer.WriteAt(static_cast<long long>(at), buffer.get(), used);
      at += used;
      used = 0;
    };
    for (std::size_t i = first(k), last = first(k + 1); i < last; ++i) {
      const TDXFDatenSatz& r = records[i];
      const std::size_t n = Length(r);
      const char* text = n ? Bytes(r) : "";
      if (kPieceBufferSize - used < n + kPairSlack) {
        flush();
        if (n + kPairSlack > kPieceBufferSize) {
          PutLongPair(CodeOf(r), text, n, [&](const char* p, std::size_t size) {
            writer.WriteAt(static_cast<long long>(at), p, size);
            at += size;
          });
          continue;
        }
      }
      char* start = buffer.get() + used;
      used += static_cast<std::size_t>(
          FormatPair(lines, start, CodeOf(r), text, n, n && CanReadWide(r)) - start);
    }
    flush();
    if (at != offsets[k + 1]) throw std::logic_error("pair list: save out of step");
  });
}
