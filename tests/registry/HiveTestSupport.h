// A private hive per test. On Linux: a private XDG config folder, so that the current user's hive
// lives in a temporary folder and every test starts with no hive file. On Windows: a fresh key of
// its own under HKEY_CURRENT_USER\Software\PelkoTests, which stands in for HKEY_CURRENT_USER
// itself in this process while the test runs (RegOverridePredefKey) and is deleted afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/registry/RegTree.h"

#ifdef _WIN32
#include "framework/registry/Win32Hive.h"
using TTestHive = fw::TWin32Hive;
#else
#include "framework/registry/FileHive.h"
using TTestHive = fw::TFileHive;
#endif

#ifdef _WIN32

class HiveTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The current user's hive, which is the test's own key.
  TTestHive TestHive() const { return TTestHive(); }
  // Empties the test's key: no values, no subkeys.
  void ResetHive() const;
  // The test's key below the real HKEY_CURRENT_USER, "\"-separated.
  const std::wstring& RealKeyPath() const { return FKeyPath; }

 private:
  std::wstring FKeyPath;
  void* FKey = nullptr;  // HKEY
};

#else

class HiveTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TTestHive TestHive() const { return TTestHive(HivePath()); }
  // Removes the hive file: the hive is empty again.
  void ResetHive() const;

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

#endif

std::string ReadAll(const std::filesystem::path& p);
