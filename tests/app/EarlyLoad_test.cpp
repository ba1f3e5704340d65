// The load ahead of the window program: started only for the file the run would load, handed
// over only for that path, and loading exactly what the run's own load gives.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/EarlyLoad.h"
#include "framework/core/Errors.h"
#include "framework/gui/Application.h"

namespace fs = std::filesystem;

namespace {

// One POINT at X 1.5, Y 2.5 inside an ENTITIES section, as code and value on alternate lines.
const std::string kDrawing =
    "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\n0\n10\n1.5\n20\n2.5\n0\nENDSEC\n0\nEOF\n";

// One command line and whether it must start a load. The name also becomes part of the test's name
// and of its folder, so it has to be unique and made of letters, digits and underscores.
struct AheadCase {
  const char* name;
  std::vector<std::string> args;  // "@" stands for the test's folder
  bool started;                   // a load of the first file argument was started
};

void PrintTo(const AheadCase& c, std::ostream* os) { *os << c.name; }

class EarlyLoad : public testing::TestWithParam<AheadCase> {
 protected:
  void SetUp() override {
    dir = fs::path(testing::TempDir()) / ("pelko_ahead_" + std::string(GetParam().name));
    fs::remove_all(dir);
    // Creates the test's folder and, within it, a directory that has a drawing's extension, for
    // the case where the extension alone must not be enough.
    fs::create_directories(dir / "a.DXF");
    std::ofstream(dir / "teil.dxf", std::ios::binary) << kDrawing;
    // Same bytes as teil.dxf, so only the extension can make the difference.
    std::ofstream(dir / "teil.txt", std::ios::binary) << kDrawing;
  }
  void TearDown() override {
    DiscardEarlyLoad();
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_P(EarlyLoad, StartedOnlyForTheFileTheRunLoads) {
  std::vector<std::string> argv{"/opt/pelko/Pelko_DXF_Umwandlung"};
  for (std::string a : GetParam().args) {
    // Only the first "@" of an argument is replaced, in a copy: "-@/teil.dxf" becomes a dash
    // followed by a full path and so still counts as an option.
    if (auto at = a.find('@'); at != std::string::npos) a.replace(at, 1, dir.string());
    argv.push_back(a);
  }
  // StartEarlyLoad takes no arguments, so the command line has to be set before it is called.
  fw::SetParams(argv);
  StartEarlyLoad();
  const std::string path = (dir / "teil.dxf").string();
  // Always asks for teil.dxf. In most cases without a load that file is the second argument, so a
  // load that skipped an unsuitable first one would show up here.
  std::unique_ptr<TEarlyLoad> ahead = TakeEarlyLoad(path);
  if (!GetParam().started) {
    EXPECT_EQ(ahead, nullptr);
    return;
  }
  ASSERT_NE(ahead, nullptr);
  ASSERT_FALSE(ahead->Error);
  TDXFDaten own;
  own.LoadFromFile(path);
  ASSERT_EQ(ahead->Daten->Count(), own.Count());
  for (int i = 0; i < own.Count(); ++i) {
    EXPECT_EQ(ahead->Daten->GetCode(i), own.GetCode(i)) << i;
    EXPECT_EQ(ahead->Daten->GetText(i), own.GetText(i)) << i;
  }
  EXPECT_EQ(TakeEarlyLoad(path), nullptr) << "handed over once";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EarlyLoad,
    testing::Values(AheadCase{"no_arguments", {}, false},
                    AheadCase{"options_only", {"-x", "-@/teil.dxf"}, false},
                    AheadCase{"missing_file", {"@/fehlt.dxf", "@/teil.dxf"}, false},
                    AheadCase{"txt_extension", {"@/teil.txt", "@/teil.dxf"}, false},
                    AheadCase{"directory", {"@/a.DXF", "@/teil.dxf"}, false},
                    AheadCase{"blank_argument_first", {"  ", "@/teil.dxf"}, false},
                    AheadCase{"after_an_option_trimmed", {"-x", "  @/teil.dxf  "}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A load started for one file is not handed to a run of another; a load's error is handed over
// as it was raised.
TEST(EarlyLoadHandOver, OtherPathDropsTheLoadAndErrorsComeAlong) {
  const fs::path dir = fs::path(testing::TempDir()) / "pelko_ahead_handover";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string good = (dir / "teil.dxf").string(), bad = (dir / "kaputt.dxf").string();
  std::ofstream(good, std::ios::binary) << kDrawing;
  // The third line, "abc", stands where a code is due, so reading fails after the first pair.
  std::ofstream(bad, std::ios::binary) << "0\nSECTION\nabc\nENTITIES\n";

  fw::SetParams({"/opt/pelko/Pelko_DXF_Umwandlung", good});
  StartEarlyLoad();
  // Asking for the wrong path uses up the load, which is why the right path gets nothing next.
  EXPECT_EQ(TakeEarlyLoad(bad), nullptr);
  EXPECT_EQ(TakeEarlyLoad(good), nullptr) << "the load of the other path was dropped";

  fw::SetParams({"/opt/pelko/Pelko_DXF_Umwandlung", bad});
  StartEarlyLoad();
  std::unique_ptr<TEarlyLoad> ahead = TakeEarlyLoad(bad);
  ASSERT_NE(ahead, nullptr);
  ASSERT_TRUE(ahead->Error);
  TDXFDaten own;
  std::string ownText;
  try {
    own.LoadFromFile(bad);
  } catch (const std::exception& e) {
    ownText = e.what();
  }
  try {
    std::rethrow_exception(ahead->Error);
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), ownText);
    // typeid on the reference gives the thrown object's own type, so a derived class would not
    // pass.
    EXPECT_EQ(typeid(e), typeid(fw::EConvertError));
  }
  EXPECT_EQ(ahead->Daten->Count(), own.Count()) << "the records before the bad line";
  fs::remove_all(dir);
}

}  // namespace
