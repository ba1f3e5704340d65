// One conversion run, phase by phase, as RunConversion makes it on all the threads the process
// may use: load (read, count, split into records), scan (the span and the reference), shift (every
// entity moved, the records put in), save (format, write, flush, rename) and the freeing of the
// list. Prints one line of phase times in milliseconds and the peak memory up to each phase's
// end (ru_maxrss, MB).
//
//   bench_run_phases DRAWING.dxf      (the drawing is replaced: run it on a copy)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>

#include "app/ShiftRun.h"
#include "framework/core/Parallel.h"
#include "framework/core/ThreadMemory.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double PeakMb() {
  struct rusage u {};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_run_phases DRAWING.dxf\n");
    return 2;
  }
  try {
    fw::KeepThreadMemorySmall();
    auto daten = std::make_unique<TDXFDaten>();
    daten->SetParallel(fw::UsableProcessors());
    TConversionResult result;
    const Clock::time_point t0 = Clock::now();
    daten->LoadFromFile(argv[1]);
    const Clock::time_point t1 = Clock::now();
    const double m1 = PeakMb();
    conversion::TShiftRun run(*daten, result, /*noteRows=*/false);
    const int threads = daten->WorkThreads();
    run.ScanSections(threads);
    if (result.RefRow <= 0) throw std::runtime_error("no reference point");
    run.ReadReferencePoint();
    const Clock::time_point t2 = Clock::now();
    run.ShiftEntities(threads);
    const Clock::time_point t3 = Clock::now();
    const double m3 = PeakMb();
    daten->SaveToFile("");
    const Clock::time_point t4 = Clock::now();
    daten.reset();
    const Clock::time_point t5 = Clock::now();
    std::printf(
        "load %.1f scan %.1f shift %.1f save %.1f free %.1f total %.1f load-mb %.1f shift-mb %.1f "
        "peak-mb %.1f\n",
        Ms(t0, t1), Ms(t1, t2), Ms(t2, t3), Ms(t3, t4), Ms(t4, t5), Ms(t0, t5), m1, m3, PeakMb());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_run_phases: %s\n", e.what());
    return 1;
  }
  return 0;
}
