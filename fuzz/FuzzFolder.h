// A scratch folder for fuzz targets that work on real files, and the few file helpers they share.
//
// One folder a process, made on first use under $TMPDIR, else /dev/shm (no disk behind the
// flushes of a save: millions of saves stay fast), else /tmp, and removed with everything in it
// when the process ends normally. A crashing input leaves it behind, which is what one wants to
// look at then; its name carries the process id, so the next target to start there removes the
// folders of processes that are gone. Header only, so that every target stays one source file
// plus this.
#pragma once

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

inline void RemoveTree(const std::string& path) {
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::string child = path + "/" + name;
      struct stat st;
      if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        RemoveTree(child);
      else
        unlink(child.c_str());
    }
    closedir(dir);
  }
  rmdir(path.c_str());
}

class TScratchFolder {
 public:
  TScratchFolder() {
    std::string base;
    if (const char* t = std::getenv("TMPDIR"); t && *t)
      base = t;
    else if (access("/dev/shm", W_OK) == 0)
      base = "/dev/shm";
    else
      base = "/tmp";
    RemoveFoldersOfEndedProcesses(base);
    std::string pattern = base + "/" + kPrefix + std::to_string(getpid()) + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    FPath = buf.data();
  }
  ~TScratchFolder() { RemoveTree(FPath); }
  const std::string& Path() const { return FPath; }

 private:
  static constexpr const char* kPrefix = "pelko-fuzz-";

  static void RemoveFoldersOfEndedProcesses(const std::string& base) {
    const std::string prefix = kPrefix;
    std::vector<std::string> stale;
    if (DIR* dir = opendir(base.c_str())) {
      while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        char* end = nullptr;
        long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (pid <= 0 || *end != '-') continue;
        if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) stale.push_back(name);
      }
      closedir(dir);
    }
    for (const std::string& name : stale) RemoveTree(base + "/" + name);
  }

  std::string FPath;
};

// The process's folder; made on the first call.
inline const std::string& ScratchFolder() {
  static TScratchFolder folder;
  return folder.Path();
}

inline void WriteFile(const std::string& path, std::string_view data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  if (!out) {
    std::perror(path.c_str());
    std::abort();
  }
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::perror(path.c_str());
    std::abort();
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder, "." and ".." left out.
inline std::vector<std::string> FolderEntries(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

// Reports a broken invariant with the detail and stops, so that libFuzzer records the input.
// Bytes outside printable ASCII are shown as \xNN, so the line stays one line.
[[noreturn]] inline void Fail(const std::string& what) {
  std::string shown;
  for (unsigned char c : what) {
    if (c >= 32 && c < 127) {
      shown += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      shown += buf;
    }
  }
  std::fprintf(stderr, "invariant broken: %s\n", shown.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace fuzz
