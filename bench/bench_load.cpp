// The load of a drawing alone, repeated in one process: LoadFromFile ROUNDS times (after the
// first the file comes from the page cache), then the median and the fastest load in seconds, the
// median of the process's CPU time a load took (all its threads; steadier than the wall time on a
// busy machine) and the pieces the load was split into. THREADS as in bench_pairlist; without it
// one thread.
//
//   bench_load DRAWING.dxf [THREADS] [ROUNDS]
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "dxf/DXF_Daten.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: bench_load DRAWING.dxf [THREADS] [ROUNDS]\n");
    return 2;
  }
  const int threads = argc > 2 ? std::atoi(argv[2]) : 1;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
  using Clock = std::chrono::steady_clock;
  auto cpu = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  try {
    TDXFDaten daten;
    daten.SetParallel(threads);
    std::vector<double> times, cpuTimes;
    for (int i = 0; i < rounds; ++i) {
      const double c0 = cpu();
      const Clock::time_point t0 = Clock::now();
      daten.LoadFromFile(argv[1]);
      times.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
      cpuTimes.push_back(cpu() - c0);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    std::printf("load_median_s=%.4f load_min_s=%.4f cpu_median_s=%.4f records=%d pieces=%d\n",
                times[times.size() / 2], times.front(), cpuTimes[cpuTimes.size() / 2],
                daten.Count(), daten.LoadPieces());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
