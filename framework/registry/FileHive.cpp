#include "framework/registry/FileHive.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "framework/core/Errors.h"
#include "framework/core/FileIO.h"
#include "framework/registry/RegFileFormat.h"

namespace fw {
namespace {

class TFd {
 public:
  explicit TFd(int fd) : FFd(fd) {}
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  int Get() const { return FFd; }

 private:
  int FFd;
};

std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

// mkdir -p; the folders we create are the user's own (0700).
bool MakeDirs(const std::string& dir) {
  if (dir.empty()) return true;
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash))) return false;
  return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string ParentDir(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

TFileHive::TFileHive(std::string filePath) : FPath(std::move(filePath)) {}

std::string TFileHive::DefaultPath() {
  std::string base;
  // Only an absolute XDG_CONFIG_HOME counts; a relative one is to be ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
    base = xdg;
  else
    base = HomeDir() + "/.config";
  return base + "/registry/HKEY_CURRENT_USER.reg";
}

TFileHive::TLoad TFileHive::ReadFile(std::string& content, bool& exists) const {
  content.clear();
  exists = false;
  // O_NONBLOCK: something other than a file at the path (a FIFO) must not hang the program.
  TFd fd(::open(FPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) return errno == ENOENT ? TLoad::Ok : TLoad::Unreadable;
  struct stat st;
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return TLoad::Unreadable;
  exists = true;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buf, sizeof buf);
    if (n == 0) return TLoad::Ok;
    if (n < 0) {
      if (errno == EINTR) continue;
      return TLoad::Unreadable;
    }
    content.append(buf, static_cast<size_t>(n));
  }
}

bool TFileHive::MoveAside() const {
  const std::string stem = FPath + ".unlesbar-" + UtcStamp();
  for (int i = 0; i < 1000; ++i) {
    const std::string aside = i == 0 ? stem : stem + "-" + std::to_string(i);
    if (::renameat2(AT_FDCWD, FPath.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

TFileHive::TLoad TFileHive::LoadLocked(TRegKey& tree) {
  std::string content;
  bool exists;
  if (ReadFile(content, exists) != TLoad::Ok) return TLoad::Unreadable;
  tree = TRegKey();
  // An empty file holds nothing that could be lost.
  if (!exists || content.empty()) return TLoad::Ok;
  if (auto parsed = ParseRegFile(content)) {
    tree = std::move(*parsed);
    return TLoad::Ok;
  }
  return MoveAside() ? TLoad::Ok : TLoad::Unreadable;
}

TRegKey TFileHive::Snapshot() {
  std::string content;
  bool exists;
  if (ReadFile(content, exists) != TLoad::Ok || !exists || content.empty()) return TRegKey();
  if (auto parsed = ParseRegFile(content)) return std::move(*parsed);
  // Look again under the lock: a writer may have fixed it meanwhile, and only then is it safe to
  // move the file aside.
  TRegKey tree;
  Modify([&](TRegKey& current, bool& changed) {
    tree = std::move(current);
    changed = false;
    return true;
  });
  return tree;
}

bool TFileHive::Modify(const std::function<bool(TRegKey&, bool& changed)>& change) {
  if (!MakeDirs(ParentDir(FPath))) return false;
  TFd lock(::open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (lock.Get() < 0) return false;
  while (::flock(lock.Get(), LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  TRegKey tree;
  if (LoadLocked(tree) != TLoad::Ok) return false;
  bool changed = false;
  if (!change(tree, changed)) return false;
  if (!changed) return true;
  try {
    // The writer also removes the temporary files of writers that died part-way.
    WriteFileAtomically(FPath, FormatRegFile(tree));
  } catch (const Exception&) {
    return false;
  }
  return true;  // the lock goes with the descriptor
}

bool TFileHive::KeyExists(const TKeyPath& key) { return Snapshot().Find(key) != nullptr; }

bool TFileHive::CreateKey(const TKeyPath& key) {
  for (const auto& name : key)
    if (!IsValidKeyName(name)) return false;
  if (KeyExists(key)) return true;
  return Modify([&](TRegKey& tree, bool& changed) {
    changed = tree.Find(key) == nullptr;
    if (changed) tree.Create(key);
    return true;
  });
}

std::optional<TRegValue> TFileHive::QueryValue(const TKeyPath& key, std::string_view name) {
  const TRegKey tree = Snapshot();
  const TRegKey* k = tree.Find(key);
  if (!k) return std::nullopt;
  const TRegValue* v = k->FindValue(name);
  if (!v) return std::nullopt;
  return *v;
}

bool TFileHive::SetValue(const TKeyPath& key, std::string_view name, const TRegValue& value) {
  if (!IsValidValueName(name) || !IsStorableValue(value)) return false;
  return Modify([&](TRegKey& tree, bool& changed) {
    TRegKey* k = tree.Find(key);
    if (!k) return false;
    changed = k->SetValue(name, value);
    return true;
  });
}

std::vector<std::string> TFileHive::SubKeyNames(const TKeyPath& key) {
  std::vector<std::string> names;
  const TRegKey tree = Snapshot();
  if (const TRegKey* k = tree.Find(key))
    for (const auto& sub : k->SubKeys()) names.push_back(sub->Name());
  return names;
}

std::vector<std::string> TFileHive::ValueNames(const TKeyPath& key) {
  std::vector<std::string> names;
  const TRegKey tree = Snapshot();
  if (const TRegKey* k = tree.Find(key))
    for (const auto& v : k->Values()) names.push_back(v.first);
  return names;
}

}  // namespace fw
