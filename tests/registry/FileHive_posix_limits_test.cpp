// Hostile hive files: keys deeper and names longer than the registry allows are refused the way an
// unreadable file is, and a file with very many values or subkeys in one key reads and writes in
// time proportional to its size. Each fixture is generated here, a few MB at most.
#include <gtest/gtest.h>

#include <string>

#include "HiveTestSupport.h"
#include "framework/registry/FileHive.h"
#include "framework/registry/RegFileFormat.h"
#include "framework/registry/RegIniFile.h"

namespace {

class HiveLimitsTest : public HiveTest {
 protected:
  // Reading gives nothing, the file is moved aside unchanged, and the hive starts again empty and
  // keeps working.
  void ExpectRefusedAsUnreadable(const std::string& text) {
    {
      fw::TRegIniFile reg("Base");
      EXPECT_EQ(reg.ReadString("", "X", "default"), "default");
      reg.WriteInteger("", "N", 7);
      EXPECT_EQ(reg.ReadInteger("", "N", 0), 7);
    }
    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadAll(aside[0]) == text) << "the file moved aside is not the one that was there";
  }
};

constexpr const char* kHead = "Windows Registry Editor Version 5.00\r\n\r\n";

// One key line [HKEY_CURRENT_USER\k\k\...] naming a key `depth` levels below the root, with a value.
std::string DeepKeyFile(size_t depth, const std::string& name = "k") {
  std::string text = kHead;
  text += "[HKEY_CURRENT_USER";
  for (size_t i = 0; i < depth; ++i) text += '\\' + name;
  text += "]\r\n\"V\"=\"tief\"\r\n\r\n";
  return text;
}

fw::TKeyPath DeepPath(size_t depth, const std::string& name = "k") {
  return fw::TKeyPath(depth, name);
}

std::string Numbered(const char* stem, size_t i) {
  std::string s = stem;
  s += std::to_string(i);
  return s;
}

TEST_F(HiveLimitsTest, KeysDeeperThanTheRegistryAllowsAreRefused) {
  for (const size_t depth : {513u, 50000u}) {
    SCOPED_TRACE(depth);
    std::filesystem::remove_all(FConfigDir / "registry");
    const std::string text = DeepKeyFile(depth);
    EXPECT_FALSE(fw::ParseRegFile(text).has_value());
    WriteHiveText(text);
    ExpectRefusedAsUnreadable(text);
  }
  // Nor can such a key be made through the hive.
  fw::TFileHive hive(HivePath());
  EXPECT_FALSE(hive.CreateKey(DeepPath(513)));
  EXPECT_FALSE(hive.KeyExists(DeepPath(513)));
}

TEST_F(HiveLimitsTest, KeyAsDeepAsTheRegistryAllowsReadsAndSurvivesAWrite) {
  // The longest names at the greatest depth: every key line of the file written back is 130 kB.
  const std::string longName(255, 'n');
  WriteHiveText(DeepKeyFile(512, longName));
  fw::TFileHive hive(HivePath());
  const auto deepest = DeepPath(512, longName);
  EXPECT_EQ(hive.QueryValue(deepest, "V"),
            (fw::TRegValue{fw::TRegType::Sz, std::string("tief\0", 5)}));
  ASSERT_TRUE(hive.SetValue(deepest, "W", {fw::TRegType::Dword, std::string(4, '\1')}));
  EXPECT_TRUE(AsideFiles().empty());
  const fw::TRegKey tree = ParsedHive();
  const fw::TRegKey* k = tree.Find(deepest);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->Values().size(), 2u);
  EXPECT_TRUE(hive.CreateKey(DeepPath(512)));
}

TEST_F(HiveLimitsTest, NamesLongerThanTheRegistryAllowsAreRefused) {
  // Lengths count UTF-16 units, as the registry's do: 128 emoji are 256 units.
  std::string emoji128;
  for (int i = 0; i < 128; ++i) emoji128 += "\xF0\x9F\x98\x80";
  const std::string key = std::string(kHead) + "[HKEY_CURRENT_USER\\Base\\";
  const std::string value = std::string(kHead) + "[HKEY_CURRENT_USER\\Base]\r\n\"";
  const std::string tooLong[] = {
      key + std::string(256, 'k') + "]\r\n",
      key + emoji128 + "]\r\n",
      key + std::string(1 << 20, 'k') + "]\r\n",
      value + std::string(16384, 'v') + "\"=\"x\"\r\n",
      value + std::string(1 << 22, 'v') + "\"=\"x\"\r\n",
  };
  for (const auto& text : tooLong) {
    SCOPED_TRACE(text.size());
    std::filesystem::remove_all(FConfigDir / "registry");
    EXPECT_FALSE(fw::ParseRegFile(text).has_value());
    WriteHiveText(text);
    ExpectRefusedAsUnreadable(text);
  }

  // At the limits they are taken.
  std::filesystem::remove_all(FConfigDir / "registry");
  WriteHiveText(key + std::string(255, 'k') + "]\r\n\"" + std::string(16383, 'v') + "\"=\"x\"\r\n");
  fw::TFileHive hive(HivePath());
  EXPECT_TRUE(hive.KeyExists({"Base", std::string(255, 'k')}));
  EXPECT_TRUE(
      hive.QueryValue({"Base", std::string(255, 'k')}, std::string(16383, 'v')).has_value());
  EXPECT_FALSE(hive.CreateKey({"Base", std::string(256, 'k')}));
  EXPECT_FALSE(
      hive.SetValue({"Base"}, std::string(16384, 'v'), {fw::TRegType::Sz, std::string("x\0", 2)}));
  EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(HiveLimitsTest, ManyValuesInOneKeyReadAndWrite) {
  constexpr size_t kValues = 200000;
  std::string text = std::string(kHead) + "[HKEY_CURRENT_USER\\Base]\r\n";
  for (size_t i = 0; i < kValues; ++i) {
    // Piecewise: GCC 12 warns falsely on a chain of + here.
    text += "\"value";
    text += std::to_string(i);
    text += "\"=\"";
    text += std::to_string(i);
    text += "\"\r\n";
  }
  // The same name in another case replaces the value, as in the registry.
  text += "\"VALUE7\"=\"sieben\"\r\n";
  WriteHiveText(text);

  fw::TFileHive hive(HivePath());
  const auto names = hive.ValueNames({"Base"});
  ASSERT_EQ(names.size(), kValues);
  EXPECT_EQ(names[7], "value7");
  EXPECT_EQ(names.back(), Numbered("value", kValues - 1));
  fw::TRegIniFile reg("Base");
  EXPECT_EQ(reg.ReadString("", "value7", ""), "sieben");
  EXPECT_EQ(reg.ReadInteger("", Numbered("Value", kValues - 1), 0), static_cast<int>(kValues - 1));
  reg.WriteInteger("", "value123456", -1);
  reg.WriteInteger("", "neu", 1);

  const fw::TRegKey tree = ParsedHive();
  ASSERT_NE(tree.Find({"Base"}), nullptr);
  EXPECT_EQ(tree.Find({"Base"})->Values().size(), kValues + 1);
  EXPECT_EQ(reg.ReadInteger("", "value123456", 0), -1);
  EXPECT_EQ(reg.ReadInteger("", "value123457", 0), 123457);
}

TEST_F(HiveLimitsTest, ManySubkeysInOneKeyReadAndWrite) {
  constexpr size_t kKeys = 100000;
  std::string text = kHead;
  for (size_t i = 0; i < kKeys; ++i)
    text += "[HKEY_CURRENT_USER\\Base\\" + Numbered("Sub", i) + "]\r\n\r\n";
  // A later line for a key already there, in another case, adds to that key.
  text += "[HKEY_CURRENT_USER\\base\\SUB99999]\r\n\"V\"=\"x\"\r\n";
  WriteHiveText(text);

  fw::TFileHive hive(HivePath());
  const auto names = hive.SubKeyNames({"Base"});
  ASSERT_EQ(names.size(), kKeys);
  EXPECT_EQ(names.back(), "Sub99999");
  EXPECT_TRUE(hive.KeyExists({"Base", "sub54321"}));
  EXPECT_TRUE(hive.QueryValue({"Base", "Sub99999"}, "v").has_value());
  ASSERT_TRUE(hive.CreateKey({"Base", "Sub100000"}));
  ASSERT_TRUE(hive.CreateKey({"Base", "SUB5", "Unten"}));

  const fw::TRegKey tree = ParsedHive();
  ASSERT_NE(tree.Find({"Base"}), nullptr);
  EXPECT_EQ(tree.Find({"Base"})->SubKeys().size(), kKeys + 1);
  EXPECT_NE(tree.Find({"Base", "Sub5", "Unten"}), nullptr);
}

}  // namespace
