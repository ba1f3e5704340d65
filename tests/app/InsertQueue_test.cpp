// The conversion's peak memory on a drawing that must get records put in: 2-D entities without Z
// below a reference point whose Z is not 0. It must stay within three times the file, as for any
// other drawing. Memory, unlike time, is the same from run to run; each conversion runs in a
// child process of its own, whose peak resident size the kernel reports. A run done again after
// a split run failed needs no more address space than the drawing's run without the fault.
#include <gtest/gtest.h>

#if defined(GEN_DRAWING) && defined(__linux__) && !defined(__SANITIZE_ADDRESS__)

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/ConversionRun.h"
#include "tests/core/TempDir.h"
#include "tests/support/AddressLimit.h"

namespace {

// Peak resident bytes of a child that runs fn, or -1.
template <typename F>
long long ChildPeak(F fn) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) _exit(fn() ? 0 : 1);
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return static_cast<long long>(usage.ru_maxrss) * 1024;
}

TEST(RunMemory, RecordsPutInKeepThePeakWithinThreeTimesTheFile) {
  TTempDir dir;
  const std::string path = dir.File("flach.dxf");
  ASSERT_EQ(std::system((std::string(GEN_DRAWING) + " --size-mb 40 --flat --ref-z 2.5 " + path +
                         " >/dev/null")
                            .c_str()),
            0);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  const double fileSize = static_cast<double>(st.st_size);

  const long long idle = ChildPeak([] { return true; });
  const long long peak = ChildPeak([&] {
    const TConversionResult r = ConvertDxfFile(path);
    return r.Outcome == TRunOutcome::Converted && !r.ChangedRows.empty();
  });
  ASSERT_GT(idle, 0);
  ASSERT_GT(peak, 0) << "the conversion failed";
  const double ratio = static_cast<double>(peak - idle) / fileSize;
  RecordProperty("peak_per_file_size", std::to_string(ratio));
  EXPECT_LE(ratio, 3.0) << "peak " << peak << " bytes, the process alone " << idle << ", file "
                        << st.st_size;
}

std::string Outcome(const TConversionResult& r) {
  return r.Outcome == TRunOutcome::Converted ? "OK"
         : r.Outcome == TRunOutcome::Error   ? r.ErrorText
                                             : r.Status;
}

// A coordinate that is no number near the end of a split run: the split run fails, and the run
// is done again on one thread from the file. Under a limit that the same drawing without the
// fault converts in, the redo must name the bad line, not run out of memory: the split run's
// storage must be given back before the file is read again, not still be on its way back.
TEST(RunMemory, RunDoneAgainOnOneThreadFitsWhereTheDrawingFits) {
  TTempDir dir;
  const std::string good = dir.File("gut.dxf");
  ASSERT_EQ(
      std::system(
          (std::string(GEN_DRAWING) + " --size-mb 12 --seed 7 " + good + " >/dev/null").c_str()),
      0);
  std::string bytes = ReadRaw(good);
  // The value line of the last X coordinate in front of the last tenth of the file.
  const std::size_t code = bytes.rfind("\n 10\r\n", bytes.size() * 9 / 10);
  ASSERT_NE(code, std::string::npos);
  const std::size_t value = code + 6, valueEnd = bytes.find('\r', value);
  bytes.replace(value, valueEnd - value, "abc");
  const long long line =
      std::count(bytes.begin(), bytes.begin() + static_cast<long>(value), '\n') + 1;
  const std::string bad = dir.File("falsch.dxf");
  WriteRaw(bad, bytes);

  TConversionOptions options;
  options.Threads = 4;  // split whatever the machine, so that the thread stacks are the same
  const std::string copy = dir.File("kopie.dxf");
  const std::string original = ReadRaw(good);
  auto convert = [&](const std::string& path, long long limit) {
    WriteRaw(copy, path == good ? original : bytes);  // each try on the drawing as it was
    return addresslimit::RunLimited(limit, 1,
                                    [&] { return Outcome(ConvertDxfFile(copy, options)); });
  };
  const long long now = addresslimit::MappedNow();
  ASSERT_GT(now, 0);
  const long long most = now + 64 * static_cast<long long>(bytes.size());
  const long long fits = addresslimit::SmallestLimit(
      now, most, 1 << 20, [&](long long limit) { return convert(good, limit) == "OK"; });
  ASSERT_GT(fits, 0) << "the drawing did not convert even in " << most << " bytes";
  // A little room over the measured limit for what differs between two runs; the fault held a
  // second copy of the drawing's storage, several times this.
  const long long limit = fits + static_cast<long long>(bytes.size() / 4);
  EXPECT_EQ(convert(bad, limit), "Koordinate in Zeile " + std::to_string(line) + " ist keine Zahl")
      << "limit " << limit << " bytes, the drawing without the fault converts from " << fits;
}

}  // namespace

#endif
