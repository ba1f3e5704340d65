// The Win32 hive on the real registry, each test on its own key (HiveTest). Checked from both
// sides: through THive, and with the registry's own W functions, so that what lands in the
// registry is what regedit and other programs see.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "HiveTestSupport.h"
#include "framework/core/Win32Text_win.h"
#include "framework/registry/RegIniFile.h"
#include "framework/registry/Win32Hive.h"

using fw::TKeyPath;
using fw::TRegType;
using fw::TRegValue;

namespace {

class Win32HiveTest : public HiveTest {
 protected:
  fw::TWin32Hive FHive;

  // The value's type and bytes as the registry holds them, read without our hive.
  std::optional<TRegValue> Raw(const std::wstring& key, const std::wstring& name) const {
    HKEY k = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS)
      return std::nullopt;
    DWORD type = 0, size = 0;
    std::optional<TRegValue> value;
    if (::RegQueryValueExW(k, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
      std::string data(size, '\0');
      if (::RegQueryValueExW(k, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                             &size) == ERROR_SUCCESS) {
        data.resize(size);
        value = TRegValue{static_cast<TRegType>(type), data};
      }
    }
    ::RegCloseKey(k);
    return value;
  }
};

std::string Utf16(const std::wstring& w) {
  return std::string(reinterpret_cast<const char*>(w.data()), w.size() * sizeof(wchar_t));
}

struct TypeCase {
  const char* label;
  TRegValue value;       // as THive hands it over
  TRegValue inRegistry;  // as the registry keeps it
};

TEST_F(Win32HiveTest, EveryTypeIsStoredAsTheRegistryKeepsItAndReadsBackTheSame) {
  const TypeCase cases[] = {
      {"text with umlauts",
       {TRegType::Sz, std::string("Größe €\0", 12)},
       {TRegType::Sz, Utf16(std::wstring(L"Gr\u00f6\u00dfe \u20ac\0", 8))}},
      {"empty text without its NUL", {TRegType::Sz, ""}, {TRegType::Sz, ""}},
      {"text with a NUL inside",
       {TRegType::Sz, std::string("ab\0cd\0", 6)},
       {TRegType::Sz, Utf16(std::wstring(L"ab\0cd\0", 6))}},
      {"expandable text",
       {TRegType::ExpandSz, std::string("%TEMP%\\x\0", 9)},
       {TRegType::ExpandSz, Utf16(std::wstring(L"%TEMP%\\x\0", 9))}},
      {"multi-string",
       {TRegType::MultiSz, std::string("eins\0zwei\0\0", 11)},
       {TRegType::MultiSz, Utf16(std::wstring(L"eins\0zwei\0\0", 11))}},
      {"text beyond the basic plane",
       {TRegType::Sz, std::string("\xF0\x9F\x98\x80\0", 5)},
       {TRegType::Sz, Utf16(std::wstring(L"\xD83D\xDE00\0", 3))}},
      {"dword",
       {TRegType::Dword, std::string("\x2a\0\0\0", 4)},
       {TRegType::Dword, std::string("\x2a\0\0\0", 4)}},
      {"qword",
       {TRegType::Qword, std::string(8, '\x7f')},
       {TRegType::Qword, std::string(8, '\x7f')}},
      {"binary, not UTF-8",
       {TRegType::Binary, std::string("\xff\0\xfe", 3)},
       {TRegType::Binary, std::string("\xff\0\xfe", 3)}},
      {"empty binary", {TRegType::Binary, ""}, {TRegType::Binary, ""}},
      {"a type of its own",
       {static_cast<TRegType>(0x1234), "raw"},
       {static_cast<TRegType>(0x1234), "raw"}},
      {"large binary",
       {TRegType::Binary, std::string(100000, '\x5a')},
       {TRegType::Binary, std::string(100000, '\x5a')}},
  };
  ASSERT_TRUE(FHive.CreateKey({"Sec"}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(FHive.SetValue({"Sec"}, "V", c.value));
    EXPECT_EQ(Raw(L"Sec", L"V"), std::optional<TRegValue>(c.inRegistry));
    EXPECT_EQ(FHive.QueryValue({"Sec"}, "V"), std::optional<TRegValue>(c.value));
  }
}

TEST_F(Win32HiveTest, KeysAreCreatedWithTheirParentsAndListedByTheirNames) {
  EXPECT_TRUE(FHive.KeyExists({}));
  EXPECT_FALSE(FHive.KeyExists({"Nimo-Programme"}));
  ASSERT_TRUE(FHive.CreateKey({"Nimo-Programme", "Pelko_DXF", "Pelko_DXF_Main.RadioGroup1"}));
  ASSERT_TRUE(FHive.CreateKey({"Nimo-Programme", "Übersicht"}));
  EXPECT_TRUE(FHive.KeyExists({"nimo-programme", "PELKO_DXF"}));
  EXPECT_EQ(FHive.SubKeyNames({}), std::vector<std::string>{"Nimo-Programme"});
  EXPECT_EQ(FHive.SubKeyNames({"Nimo-Programme"}),
            (std::vector<std::string>{"Pelko_DXF", "Übersicht"}));
  EXPECT_EQ(FHive.SubKeyNames({"Missing"}), std::vector<std::string>{});

  // The names reach the registry as UTF-16.
  HKEY k = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Nimo-Programme\\\u00dcbersicht", 0, KEY_READ, &k),
            ERROR_SUCCESS);
  ::RegCloseKey(k);

  ASSERT_TRUE(FHive.SetValue({"Nimo-Programme"}, "", {TRegType::Sz, std::string("d\0", 2)}));
  ASSERT_TRUE(FHive.SetValue({"Nimo-Programme"}, "Größe", {TRegType::Dword, std::string(4, '\0')}));
  EXPECT_EQ(FHive.ValueNames({"Nimo-Programme"}), (std::vector<std::string>{"", "Größe"}));
  EXPECT_EQ(Raw(L"Nimo-Programme", L"Gr\u00f6\u00dfe")->Type, TRegType::Dword);
}

TEST_F(Win32HiveTest, WhatCannotBeNamedOrStoredIsRefusedAndNothingChanges) {
  ASSERT_TRUE(FHive.CreateKey({"Sec"}));
  const TRegValue text{TRegType::Sz, std::string("x\0", 2)};
  EXPECT_FALSE(FHive.SetValue({"Missing"}, "V", text));
  EXPECT_FALSE(FHive.KeyExists({"Missing"}));
  EXPECT_FALSE(FHive.SetValue({"Sec"},
                              "Gr\xF6\xDF"
                              "e",
                              text))
      << "a name that is not UTF-8";
  EXPECT_FALSE(FHive.SetValue({"Sec"}, "V",
                              {TRegType::Sz,
                               "Gr\xF6\xDF"
                               "e"}))
      << "a text that is not UTF-8";
  EXPECT_TRUE(FHive.ValueNames({"Sec"}).empty());
  EXPECT_FALSE(FHive.CreateKey({"a\\b"})) << "a name that would be a nested key";
  EXPECT_FALSE(FHive.CreateKey({"a", "", "b"}));
  EXPECT_TRUE(FHive.CreateKey({std::string(255, 'k')}));
  EXPECT_FALSE(FHive.CreateKey({std::string(256, 'k')})) << "longer than the registry allows";
  EXPECT_FALSE(FHive.SetValue({"Sec"}, std::string(16384, 'v'), text));
  EXPECT_EQ(FHive.SubKeyNames({}), (std::vector<std::string>{std::string(255, 'k'), "Sec"}));
  EXPECT_EQ(FHive.QueryValue({"Sec"}, "V"), std::nullopt);
  EXPECT_EQ(FHive.QueryValue({"Missing"}, "V"), std::nullopt);
}

TEST_F(Win32HiveTest, ValuesOtherProgramsStoredReadAsTheyAre) {
  ASSERT_TRUE(FHive.CreateKey({"Sec"}));
  HKEY k = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Sec", 0, KEY_SET_VALUE, &k), ERROR_SUCCESS);
  // Without its NUL, and with an odd byte count that leaves half a character.
  ::RegSetValueExW(k, L"NoNul", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"abc"), 6);
  ::RegSetValueExW(k, L"Odd", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"abc"), 5);
  // A lone surrogate, which UTF-8 cannot carry.
  const wchar_t lone[] = {L'a', 0xD800, L'b', 0};
  ::RegSetValueExW(k, L"Lone", 0, REG_SZ, reinterpret_cast<const BYTE*>(lone), sizeof lone);
  ::RegCloseKey(k);
  // Windows hands the bytes out as stored; Wine adds the missing NUL. Either reads as "abc".
  const auto noNul = FHive.QueryValue({"Sec"}, "NoNul");
  ASSERT_TRUE(noNul);
  EXPECT_TRUE(noNul->Data == "abc" || noNul->Data == std::string("abc\0", 4)) << noNul->Data.size();
  EXPECT_EQ(FHive.QueryValue({"Sec"}, "Odd"), (std::optional<TRegValue>({TRegType::Sz, "ab"})));
  EXPECT_EQ(FHive.QueryValue({"Sec"}, "Lone"),
            (std::optional<TRegValue>({TRegType::Sz, std::string("a\xEF\xBF\xBD"
                                                                 "b\0",
                                                                 6)})));
}

// The registry takes what the export file cannot carry in its quoted form, and folds the case of
// every letter (the file hive only that of A-Z).
TEST_F(Win32HiveTest, RegistryTakesLineBreaksInNamesAndFoldsEveryLetter) {
  fw::TRegIniFile reg("Base");
  reg.WriteString("Sec", "two\nlines", "x");
  reg.WriteBool("Line\nBreak", "V", true);
  EXPECT_EQ(reg.ReadString("Sec", "two\nlines", "-"), "x");
  EXPECT_TRUE(FHive.KeyExists({"Base", "Line\nBreak"}));
  reg.WriteString("Sec", "Größe", "klein");
  EXPECT_EQ(reg.ReadString("SEC", "GRÖSSE", "-"), "-");
  EXPECT_EQ(reg.ReadString("SEC", "GRÖßE", "-"), "klein");
}

// The wrapper made the plain way (as the program does) works on the current user's registry: the
// values land below the test's key in the real HKEY_CURRENT_USER.
TEST_F(Win32HiveTest, WrapperReachesTheRealCurrentUserRegistry) {
  {
    fw::TRegIniFile reg("Nimo-Programme\\Pelko_DXF");
    reg.WriteInteger("Pelko_DXF_Main", "Width", 415);
    reg.WriteFloat("F", 1.5);
  }
  ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  const std::wstring main = RealKeyPath() + L"\\Nimo-Programme\\Pelko_DXF\\Pelko_DXF_Main";
  wchar_t text[16] = {};
  DWORD size = sizeof text;
  const LSTATUS rc = ::RegGetValueW(HKEY_CURRENT_USER, main.c_str(), L"Width", RRF_RT_REG_SZ,
                                    nullptr, text, &size);
  EXPECT_EQ(rc, ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(text), L"415");
  EXPECT_EQ(Raw(RealKeyPath() + L"\\Nimo-Programme\\Pelko_DXF", L"F"),
            (std::optional<TRegValue>({TRegType::Binary, std::string("\0\0\0\0\0\0\xf8\x3f", 8)})));
}

}  // namespace
