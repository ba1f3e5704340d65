#include "HiveTestSupport.h"

#include <windows.h>

#include <atomic>

#include "framework/core/Win32Text_win.h"

void HiveTest::SetUp() {
  static std::atomic<unsigned> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(info->test_suite_name()) + "." + info->name();
  FKeyPath = L"Software\\PelkoTests\\" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
             std::to_wstring(counter.fetch_add(1)) + L"-" + *fw::win32::Utf8ToWide(name);
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, FKeyPath.c_str(), 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  FKey = key;
  ASSERT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY))
      << "the test's key existed already";
  ASSERT_EQ(::RegOverridePredefKey(HKEY_CURRENT_USER, key), ERROR_SUCCESS);
}

void HiveTest::TearDown() {
  ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  if (FKey) ::RegCloseKey(static_cast<HKEY>(FKey));
  FKey = nullptr;
  EXPECT_EQ(::RegDeleteTreeW(HKEY_CURRENT_USER, FKeyPath.c_str()), ERROR_SUCCESS);
  // The common parent goes with the last test's key; while others hold keys in it, it stays.
  ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\PelkoTests");
}

void HiveTest::ResetHive() const {
  ASSERT_EQ(::RegDeleteTreeW(static_cast<HKEY>(FKey), nullptr), ERROR_SUCCESS);
}
