// The batch under a limit on its address space (what `ulimit -v` sets): a drawing too large for
// the limit fails for memory, and the drawings after it that fit the limit alone still convert.
// What one run took must be back with the system before the next starts; thread stacks, malloc
// arenas and freed heap blocks that glibc kept after a run used to make every later drawing
// fail. The limit is measured on the drawing alone, in the same setting (two processors, one
// job).
#include <gtest/gtest.h>

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/BatchFiles.h"
#include "app/BatchRun.h"
#include "tests/core/TempDir.h"
#include "tests/support/AddressLimit.h"

namespace {

// A drawing as 2-D programs write it: a reference POINT, then lines without Z, LF line ends.
std::string LinesDrawing(int lines, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> at(-5000, 5000);
  std::string out = "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\n0\n10\n12.5\n20\n-7.25\n30\n0.0\n";
  char buf[64];
  for (int i = 0; i < lines; ++i) {
    out += "0\nLINE\n8\nKontur\n";
    for (int code : {10, 20, 11, 21}) {
      std::snprintf(buf, sizeof buf, "%d\n%.4f\n", code, at(rng));
      out += buf;
    }
  }
  return out + "0\nENDSEC\n0\nEOF\n";
}

std::string Batch(const std::string& folder, long long limit) {
  return addresslimit::RunLimited(limit, 2, [&] {
    std::ostringstream out;
    TBatchRunOptions options;
    options.Jobs = 1;
    RunBatch(CollectBatchFiles({folder}), options, out);
    return out.str();
  });
}

TEST(BatchMemory, DrawingsAfterOneThatFailedForMemoryStillConvert) {
  TTempDir dir;
  const std::string drawing = LinesDrawing(110000, 1);  // about 8 MB
  const std::string large = LinesDrawing(220000, 2);
  const std::string one = dir.File("eine"), many = dir.File("mehrere");
  std::filesystem::create_directory(one);
  std::filesystem::create_directory(many);

  const long long now = addresslimit::MappedNow();
  ASSERT_GT(now, 0);
  // Close to the limit, whether a helper thread could be started decides how much a run takes,
  // so a little more room may not fit where less did: the measure is the smallest limit from
  // which the drawing converts under every limit a few steps up as well.
  auto convertsAlone = [&](long long limit) {
    WriteRaw(one + "/a.dxf", drawing);
    return Batch(one, limit) == one + "/a.dxf: OK\n1 Datei: 1 umgewandelt, 0 nicht umgewandelt\n";
  };
  const long long step = 512 << 10, steps = 8;
  const long long most = now + 64 * static_cast<long long>(drawing.size());
  long long fits = addresslimit::SmallestLimit(now, most, step, convertsAlone);
  ASSERT_GT(fits, 0) << "the drawing did not convert even in " << most << " bytes";
  for (long long k = 1; k <= steps && fits < most; ++k)
    if (!convertsAlone(fits + k * step)) fits += k * step, k = 0;

  WriteRaw(many + "/a.dxf", drawing);
  WriteRaw(many + "/b.dxf", large);
  for (const char* name : {"c.dxf", "d.dxf", "e.dxf"}) WriteRaw(many + "/" + name, drawing);
  const long long limit = fits + steps * step / 2;
  EXPECT_EQ(Batch(many, limit), many + "/a.dxf: OK\n" + many +
                                    "/b.dxf: Zu wenig Arbeitsspeicher\n" + many + "/c.dxf: OK\n" +
                                    many + "/d.dxf: OK\n" + many + "/e.dxf: OK\n" +
                                    "5 Dateien: 4 umgewandelt, 1 nicht umgewandelt\n")
      << "limit " << limit << " bytes, one drawing alone converts from " << fits;
}

}  // namespace

#endif
