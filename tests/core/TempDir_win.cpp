// TempDir.h on Windows: a fresh folder under the system's temporary folder per test. There is no
// fork, so RunInChild does not exist here; the tests that need it are Linux-only.
#include "tests/core/TempDir.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "framework/core/Win32Text_win.h"

// CreateDirectoryW fails if the name exists, so success means the folder is new. Each attempt
// takes the next counter value, shared by all objects in the process, and so tries another name;
// after 100 failures it throws.
TTempDir::TTempDir() {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path dir = base / ("dxftest." + std::to_string(::GetCurrentProcessId()) +
                                              "." + std::to_string(counter.fetch_add(1)) + "." +
                                              std::to_string(::GetTickCount64() % 100000));
    if (::CreateDirectoryW(dir.c_str(), nullptr)) {
      // FPath is kept as UTF-8, so the functions below convert it back to UTF-16 before each use.
      FPath = fw::win32::WideToUtf8(dir.native());
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TTempDir::~TTempDir() {
  std::error_code ec;
  // Does not throw: a file still held open can leave the folder behind without an error here.
  std::filesystem::remove_all(std::filesystem::path(*fw::win32::Utf8ToWide(FPath)), ec);
}

std::string TTempDir::Listing() const {
  std::vector<std::string> names;
  for (const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(*fw::win32::Utf8ToWide(FPath))))
    names.push_back(fw::win32::WideToUtf8(e.path().filename().native()));
  // Directory order is unspecified, so the names are sorted, by their UTF-8 bytes.
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& n : names) out += n + ";";
  return out;
}

void WriteRaw(const std::string& path, const std::string& bytes) {
  // A narrow path would be read in the ANSI code page and could garble umlauts. Binary mode keeps
  // "\n" from becoming "\r\n".
  std::ofstream f(std::filesystem::path(*fw::win32::Utf8ToWide(path)),
                  std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string ReadRaw(const std::string& path) {
  std::ifstream f(std::filesystem::path(*fw::win32::Utf8ToWide(path)), std::ios::binary);
  // An empty file gives "", so it stays distinct from one that cannot be opened.
  if (!f) return "<missing>";
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}
