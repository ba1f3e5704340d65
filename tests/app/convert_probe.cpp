// Test-only: converts the DXF file named on the command line in place through the conversion run
// and prints the outcome on one line: "Converted", "CheckFailed" or "Error", a tab, and the status
// or the error's text. Exit code 0 when converted, 1 for a failed check, 2 for an error, so that
// scripts can drive the run without a window. With --threads N the drawing is split across N
// threads whatever its size, for comparisons with one thread.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/ConversionRun.h"

int main(int argc, char** argv) {
  TConversionOptions options;
  if (argc == 4 && std::string(argv[1]) == "--threads") {
    options.Threads = std::atoi(argv[2]);
    options.BytesPerThread = 1;
    argv += 2;
    argc -= 2;
  }
  if (argc != 2 || options.Threads < 0) {
    std::fprintf(stderr, "usage: %s [--threads N] DRAWING.dxf\n", argv[0]);
    return 64;
  }
  const TConversionResult r = ConvertDxfFile(argv[1], options);
  switch (r.Outcome) {
    case TRunOutcome::Converted:
      std::printf("Converted\t%s\n", r.Status.c_str());
      return 0;
    case TRunOutcome::CheckFailed:
      std::printf("CheckFailed\t%s\n", r.Status.c_str());
      return 1;
    case TRunOutcome::Error:
      std::printf("Error\t%s\n", r.ErrorText.c_str());
      return 2;
  }
  return 2;
}
