#include "framework/gui/DriveComboBox.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <QComboBox>

#include "framework/gui/native/NativeComboBox.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace fw {
namespace {

// Mount tables escape blanks, tabs, newlines and backslashes in paths as octal (\040 ...).
std::string UnescapeMountField(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() &&
        std::isdigit(static_cast<unsigned char>(field[i + 1])) &&
        std::isdigit(static_cast<unsigned char>(field[i + 2])) &&
        std::isdigit(static_cast<unsigned char>(field[i + 3]))) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                               (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

bool IsUserStorage(const std::string& device, const std::string& type) {
  if (device.rfind("/dev/", 0) == 0) return device.rfind("/dev/loop", 0) != 0;
  return type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3" ||
         type == "fuse.sshfs";
}

// The drive whose root is the longest prefix of the current working directory.
char CurrentDrive(const std::vector<TDriveEntry>& drives) {
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  char best = drives.empty() ? '\0' : drives.front().Letter;
  std::size_t bestLength = 0;
  for (const TDriveEntry& d : drives) {
    const std::string& root = d.Root;
    bool inside = cwd.size() >= root.size() &&
                  std::equal(root.begin(), root.end(), cwd.begin(),
                             [](char a, char b) {
                               return std::tolower(static_cast<unsigned char>(a)) ==
                                      std::tolower(static_cast<unsigned char>(b));
                             }) &&
                  (cwd.size() == root.size() || root.back() == '/' || root.back() == '\\' ||
                   cwd[root.size()] == '/');
    if (inside && root.size() > bestLength) {
      best = d.Letter;
      bestLength = root.size();
    }
  }
  return best;
}

}  // namespace

std::vector<TDriveEntry> SystemDrives() {
  std::ifstream in("/proc/self/mounts");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return TDriveComboBox::DrivesFromMounts(text);
}

std::string DriveItemText(const TDriveEntry& d) { return std::string(1, d.Letter) + ": " + d.Root; }

std::vector<TDriveEntry> TDriveComboBox::DrivesFromMounts(std::string_view mounts) {
  std::vector<std::string> roots;
  std::istringstream lines{std::string(mounts)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, point, type;
    if (!(fields >> device >> point >> type)) continue;
    point = UnescapeMountField(point);
    if (point == "/" || point.empty() || point.front() != '/') continue;
    if (IsUserStorage(UnescapeMountField(device), type)) roots.push_back(point);
  }
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  std::vector<TDriveEntry> drives{{'c', "/"}};
  for (const std::string& root : roots) {
    if (drives.back().Letter == 'z') break;
    drives.push_back({static_cast<char>(drives.back().Letter + 1), root});
  }
  return drives;
}

TDriveComboBox::TDriveComboBox(TComponent* owner) : TCustomComboBox(owner) {
  ComboWidget(*this)->setEditable(false);
  UpdateDrives();
  SetDrive(CurrentDrive(FDrives));
}

}  // namespace fw
