// The conversion run on its own: outcomes that must leave the drawing exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/ConversionRun.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class RunFaults : public testing::Test {
 protected:
  void SetUp() override {
    dir =
        fs::path(testing::TempDir()) /
        ("pelko_run_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path Write(const std::string& name, const std::string& bytes) {
    fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  fs::path dir;
};

// A difference beyond the range of a double would be written as "+Inf", which no CAD program
// reads back: it is the overflow error instead, and nothing is written.
TEST_F(RunFaults, ShiftThatOverflowsIsAnErrorAndTheFileStays) {
  const std::string drawing =
      "0\nSECTION\n2\nENTITIES\n"
      "0\nLINE\n8\n0\n10\n1e308\n20\n0\n30\n0\n11\n-1e308\n21\n0\n31\n0\n"
      "0\nPOINT\n8\n0\n10\n-1e308\n20\n0\n30\n0\n"
      "0\nENDSEC\n0\nEOF\n";
  const fs::path p = Write("gross.dxf", drawing);
  const TConversionResult r = ConvertDxfFile(p.string());
  EXPECT_EQ(r.Outcome, TRunOutcome::Error);
  EXPECT_EQ(r.ErrorText, "Gleitkommaüberlauf");
  EXPECT_EQ(ReadFile(p), drawing);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

}  // namespace
