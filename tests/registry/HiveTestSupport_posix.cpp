/*
 * Gives each test a fresh temporary config folder and points XDG_CONFIG_HOME at it, so that
 * DefaultPath leads the helpers to a hive file inside it. SetUp has to run before a test asks for
 * a path; TearDown puts the variable back and then deletes the folder. The path is worked out anew
 * on each call, so it follows the variable if a test changes it.
 */
#include "HiveTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "framework/registry/FileHive.h"
#include "framework/registry/RegFileFormat.h"

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void HiveTest::SetUp() {
  // FOldXdg stays empty when the variable was not set, which tells TearDown to unset it again.
  if (const char* old = std::getenv("XDG_CONFIG_HOME")) FOldXdg = old;
  std::string tmpl = (std::filesystem::temp_directory_path() / "hive-test-XXXXXX").string();
  // mkdtemp fills in the X's in place, so tmpl names the new folder afterwards.
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  FConfigDir = tmpl;
  ::setenv("XDG_CONFIG_HOME", FConfigDir.c_str(), 1);
}

void HiveTest::TearDown() {
  if (FOldXdg)
    ::setenv("XDG_CONFIG_HOME", FOldXdg->c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
  std::error_code ec;
  std::filesystem::remove_all(FConfigDir, ec);
}

std::string HiveTest::HivePath() const { return fw::TFileHive::DefaultPath(); }

void HiveTest::ResetHive() const { std::filesystem::remove(HivePath()); }

std::string HiveTest::HiveText() const { return ReadAll(HivePath()); }

void HiveTest::WriteHiveText(const std::string& text) const {
  std::filesystem::create_directories(std::filesystem::path(HivePath()).parent_path());
  std::ofstream(HivePath(), std::ios::binary) << text;
}

fw::TRegKey HiveTest::ParsedHive() const {
  auto tree = fw::ParseRegFile(HiveText());
  EXPECT_TRUE(tree.has_value()) << "the hive file does not parse:\n" << HiveText();
  return tree ? std::move(*tree) : fw::TRegKey();
}

std::vector<std::filesystem::path> HiveTest::AsideFiles() const {
  std::vector<std::filesystem::path> found;
  const auto dir = std::filesystem::path(HivePath()).parent_path();
  if (!std::filesystem::exists(dir)) return found;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().starts_with("HKEY_CURRENT_USER.reg.unlesbar-"))
      found.push_back(e.path());
  return found;
}
