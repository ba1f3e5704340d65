// The pair list's part of one conversion, phase by phase, as the program makes it: load, rewrite
// of every coordinate record, save over the loaded file (formatting and writing, the flush of the
// new file, the rename, what follows it up to the return), and the freeing of the list. Prints
// one line of phase times in milliseconds. The flush and the rename are timed through the
// writer's disk calls; the folder's flush is part of "after-rename".
//
//   bench_phases DRAWING.dxf      (the drawing is replaced: run it on a copy)
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>

#include "dxf/DXF_Daten.h"
#include "framework/core/FileIOSeams.h"

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point gSync0, gSync1, gRename0, gRename1;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

int TimedSync(int fd) {
  struct stat st;
  const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  const Clock::time_point a = Clock::now();
  const int r = ::fsync(fd);
  if (!folder) gSync0 = a, gSync1 = Clock::now();
  return r;
}

int TimedRename(const char* from, const char* to) {
  gRename0 = Clock::now();
  const int r = std::rename(from, to);
  gRename1 = Clock::now();
  return r;
}

int TimedExchange(const char* a, const char* b) {
  gRename0 = Clock::now();
  const int r = fw::ExchangeNames(a, b);
  gRename1 = Clock::now();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_phases DRAWING.dxf\n");
    return 2;
  }
  fw::DiskCalls().Sync = TimedSync;
  fw::DiskCalls().Rename = TimedRename;
  fw::DiskCalls().Exchange = TimedExchange;
  try {
    auto daten = std::make_unique<TDXFDaten>();
    const Clock::time_point t0 = Clock::now();
    daten->LoadFromFile(argv[1]);
    const Clock::time_point t1 = Clock::now();
    for (int i = 0; i < daten->Count(); ++i) {
      const int32_t code = daten->GetCode(i);
      if (!TDXFDaten::IsCoordCode(code)) continue;
      daten->SetCoord(i, daten->GetCoord(i) - (code < 20 ? 123.25 : code < 30 ? 87.5 : 0.0));
    }
    const Clock::time_point t2 = Clock::now();
    daten->SaveToFile("");
    const Clock::time_point t3 = Clock::now();
    daten.reset();
    const Clock::time_point t4 = Clock::now();
    std::printf(
        "load %.1f rewrite %.1f format+write %.1f fsync %.1f rename %.1f after-rename %.1f "
        "free %.1f total %.1f\n",
        Ms(t0, t1), Ms(t1, t2), Ms(t2, gSync0), Ms(gSync0, gSync1), Ms(gRename0, gRename1),
        Ms(gRename1, t3), Ms(t3, t4), Ms(t0, t4));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
