#include "framework/gui/DriveComboBox.h"

#include <cctype>

#include "framework/gui/native/NativeComboBox.h"
#include "framework/gui/native/win32/Win32Access.h"

namespace fw {
namespace {

char CurrentDrive() {
  wchar_t dir[MAX_PATH];
  DWORD n = GetCurrentDirectoryW(MAX_PATH, dir);
  if (n == 0 || n >= MAX_PATH || dir[1] != L':') return 'c';
  return static_cast<char>(std::tolower(static_cast<unsigned char>(dir[0])));
}

}  // namespace

// The drive letters the system reports, each with its root ("c:\").
std::vector<TDriveEntry> SystemDrives() {
  std::vector<TDriveEntry> drives;
  wchar_t buf[27 * 4 + 1];
  DWORD n = GetLogicalDriveStringsW(static_cast<DWORD>(std::size(buf) - 1), buf);
  if (n == 0 || n >= std::size(buf)) return drives;
  for (const wchar_t* p = buf; *p; p += wcslen(p) + 1) {
    wchar_t letter = *p;
    if (letter >= L'A' && letter <= L'Z') letter = static_cast<wchar_t>(letter - L'A' + L'a');
    if (letter < L'a' || letter > L'z') continue;
    const char c = static_cast<char>(letter);
    drives.push_back({c, std::string(1, c) + ":\\"});
  }
  return drives;
}

std::string DriveItemText(const TDriveEntry& d) { return std::string(1, d.Letter) + ":"; }

TDriveComboBox::TDriveComboBox(TComponent* owner) : TCustomComboBox(owner) {
  ReplaceWidget(CreateNativeChild(L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP));
  WatchComboBox(*this);
  UpdateDrives();
  SetDrive(CurrentDrive());
}

}  // namespace fw
