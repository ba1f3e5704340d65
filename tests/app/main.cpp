// The app tests run on Qt's offscreen platform with one application object for all of them.
// Creating the main window restores and saves its state in the current user's hive: every test
// gets a hive folder of its own (XDG_CONFIG_HOME), never the real user's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "framework/gui/Application.h"

namespace {

class OwnHivePerTest : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pelko-app-hive.XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    FFolder = pattern;
    setenv("XDG_CONFIG_HOME", FFolder.c_str(), 1);
  }
  void OnTestEnd(const testing::TestInfo&) override {
    std::error_code ec;
    std::filesystem::remove_all(FFolder, ec);
  }

 private:
  std::filesystem::path FFolder;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new OwnHivePerTest);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int qtArgc = 1;
  static char program[] = "app_tests";
  static char* qtArgv[] = {program, nullptr};
  fw::Application->Initialize(qtArgc, qtArgv);
  return RUN_ALL_TESTS();
}
