// One pass of the pair list over a drawing, as the program makes it: load, rewrite every
// coordinate record through GetCoord/SetCoord, save. Prints one line of key=value figures:
// times, throughput, peak memory against the file size, and heap allocations per record.
//
//   bench_pairlist INPUT.dxf OUTPUT.dxf [THREADS]
//
// With THREADS the list may use that many threads (SetParallel), so that a large file is read,
// split into records and saved in pieces; without, everything runs on one thread.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "dxf/DXF_Daten.h"

namespace {
unsigned long long gAllocations = 0;
}

// Every heap allocation of the process passes here, so the count covers the standard library's
// containers and strings too.
void* operator new(std::size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: bench_pairlist INPUT.dxf OUTPUT.dxf [THREADS]\n");
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
  };
  try {
    TDXFDaten daten;
    if (argc == 4) daten.SetParallel(std::atoi(argv[3]));
    unsigned long long a0 = gAllocations;
    auto t0 = Clock::now();
    daten.LoadFromFile(argv[1]);
    auto t1 = Clock::now();
    unsigned long long a1 = gAllocations;

    // The shift of a conversion run: subtract a reference point from every coordinate.
    long coords = 0;
    for (int i = 0; i < daten.Count(); ++i) {
      int32_t code = daten.GetCode(i);
      if (!TDXFDaten::IsCoordCode(code)) continue;
      double offset = code < 20 ? 123.25 : code < 30 ? 87.5 : 0.0;
      daten.SetCoord(i, daten.GetCoord(i) - offset);
      ++coords;
    }
    auto t2 = Clock::now();
    unsigned long long a2 = gAllocations;
    daten.SaveToFile(argv[2]);
    auto t3 = Clock::now();
    unsigned long long a3 = gAllocations;

    std::FILE* f = std::fopen(argv[1], "rb");
    std::fseek(f, 0, SEEK_END);
    double bytes = static_cast<double>(std::ftell(f));
    std::fclose(f);
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    double rss = static_cast<double>(ru.ru_maxrss) * 1024.0;
    double records = daten.Count();
    double total = seconds(t0, t3);
    std::printf(
        "bytes=%.0f records=%.0f coords=%ld load_s=%.4f rewrite_s=%.4f save_s=%.4f total_s=%.4f "
        "mb_per_s=%.1f maxrss_bytes=%.0f rss_ratio=%.3f alloc_load=%llu alloc_rewrite=%llu "
        "alloc_save=%llu alloc_per_record=%.6f pieces=%d\n",
        bytes, records, coords, seconds(t0, t1), seconds(t1, t2), seconds(t2, t3), total,
        bytes / 1e6 / total, rss, rss / bytes, a1 - a0, a2 - a1, a3 - a2,
        static_cast<double>(a3 - a0) / (records > 0 ? records : 1), daten.LoadPieces());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
