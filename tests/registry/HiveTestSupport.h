// A private XDG config folder per test, so that the current user's hive lives in a temporary
// folder and every test starts with no hive file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/registry/RegTree.h"

class HiveTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string HivePath() const;
  std::string HiveText() const;
  void WriteHiveText(const std::string& text) const;
  // The hive file as a fresh parse sees it; fails the test when it does not parse.
  fw::TRegKey ParsedHive() const;
  // Files beside the hive whose name starts with HKEY_CURRENT_USER.reg.unlesbar-
  std::vector<std::filesystem::path> AsideFiles() const;

  std::filesystem::path FConfigDir;

 private:
  std::optional<std::string> FOldXdg;
};

std::string ReadAll(const std::filesystem::path& p);
