// The conversion's peak memory on a drawing that must get records put in: 2-D entities without Z
// below a reference point whose Z is not 0. It must stay within three times the file, as for any
// other drawing. Memory, unlike time, is the same from run to run; each conversion runs in a
// child process of its own, whose peak resident size the kernel reports.
#include <gtest/gtest.h>

#if defined(GEN_DRAWING) && defined(__linux__) && !defined(__SANITIZE_ADDRESS__)

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/ConversionRun.h"
#include "tests/dxf/TempDir.h"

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
  EXPECT_LE(ratio, 3.0) << "peak " << peak << " bytes, the process alone " << idle
                        << ", file " << st.st_size;
}

}  // namespace

#endif
