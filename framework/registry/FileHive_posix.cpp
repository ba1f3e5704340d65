#include "framework/registry/FileHive.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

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

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The same file with the same content as far as the file system tells: a rename puts a new inode
// in place, a write in place moves the size or the times, and the change time cannot be set back
// by anyone (a write followed by restoring the modification time still moves it).
bool SameIdentity(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         SameTime(a.st_mtim, b.st_mtim) && SameTime(a.st_ctim, b.st_ctim);
}

// File systems keep times in steps (a few milliseconds on Linux, whole seconds or two on some
// network and foreign file systems), so a change within the same step as the one we saw can leave
// every time as it was. Only a file whose last change lies further back than the coarsest step at
// the moment we began reading it is known by its identity alone; any later change gets a later
// time.
constexpr time_t kSettledSeconds = 2;

bool Earlier(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool SettledBefore(const struct stat& st, const timespec& readStart) {
  // The modification time can be set into the future, so the later of the two counts.
  timespec changed = Earlier(st.st_ctim, st.st_mtim) ? st.st_mtim : st.st_ctim;
  changed.tv_sec += kSettledSeconds;
  return !Earlier(readStart, changed);
}

// The last tree read from a hive file, for reads of a file that has not changed since. One hive
// per process is the rule, so one entry is enough.
struct TParsedFile {
  std::string Path;
  struct stat Identity {};
  std::shared_ptr<const TRegKey> Tree;
  // The bytes the tree was parsed from, kept while the identity alone cannot tell a change.
  std::string Content;
  bool Settled = false;
};

std::mutex gParsedMutex;
TParsedFile gParsed;
std::atomic<uint64_t> gParseCount{0};

std::optional<TRegKey> ParseCounted(std::string_view content) {
  ++gParseCount;
  return ParseRegFile(content);
}

}  // namespace

TFileHive::TFileHive(std::string filePath) : FPath(std::move(filePath)) {}

TFileHive::~TFileHive() {
  while (FUpdate) EndUpdate();
}

std::string TFileHive::DefaultPath() {
  std::string base;
  // Only an absolute XDG_CONFIG_HOME counts; a relative one is to be ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
    base = xdg;
  else
    base = HomeDir() + "/.config";
  return base + "/registry/HKEY_CURRENT_USER.reg";
}

uint64_t TFileHive::ParseCount() { return gParseCount.load(); }

TFileHive::TLoad TFileHive::ReadFile(std::string& content, bool& exists, TStamp* stamp) const {
  content.clear();
  exists = false;
  timespec readStart{};
  ::clock_gettime(CLOCK_REALTIME, &readStart);
  // O_NONBLOCK: something other than a file at the path (a FIFO) must not hang the program.
  TFd fd(::open(FPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) return errno == ENOENT ? TLoad::Ok : TLoad::Unreadable;
  struct stat st;
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return TLoad::Unreadable;
  exists = true;
  if (st.st_size > 0) content.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return TLoad::Unreadable;
    }
    content.append(buf, static_cast<size_t>(n));
  }
  if (stamp) {
    // What was read belongs to this identity only when nothing changed the file meanwhile.
    struct stat after;
    stamp->Identity = st;
    stamp->Known = ::fstat(fd.Get(), &after) == 0 && SameIdentity(st, after) &&
                   static_cast<size_t>(st.st_size) == content.size();
    stamp->Settled = stamp->Known && SettledBefore(st, readStart);
  }
  return TLoad::Ok;
}

bool TFileHive::MoveAside() const {
  const std::string stem = FPath + ".unlesbar-" + UtcStamp();
  for (int i = 0; i < 1000; ++i) {
    const std::string aside = i == 0 ? stem : stem + "-" + std::to_string(i);
    if (::renameat2(AT_FDCWD, FPath.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
      return true;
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
  if (auto parsed = ParseCounted(content)) {
    tree = std::move(*parsed);
    return TLoad::Ok;
  }
  return MoveAside() ? TLoad::Ok : TLoad::Unreadable;
}

std::shared_ptr<const TRegKey> TFileHive::Snapshot() {
  // Unchanged since it was last parsed, as far as its identity tells: nothing to read.
  struct stat st;
  if (::stat(FPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    const std::lock_guard<std::mutex> guard(gParsedMutex);
    if (gParsed.Settled && gParsed.Path == FPath && SameIdentity(gParsed.Identity, st))
      return gParsed.Tree;
  }

  std::string content;
  bool exists;
  TStamp stamp;
  if (ReadFile(content, exists, &stamp) != TLoad::Ok || !exists || content.empty())
    return std::make_shared<const TRegKey>();
  {
    // Read again: the same bytes as last time need no parsing.
    const std::lock_guard<std::mutex> guard(gParsedMutex);
    if (gParsed.Path == FPath && gParsed.Tree && !gParsed.Content.empty() &&
        gParsed.Content == content) {
      if (stamp.Known) {
        gParsed.Identity = stamp.Identity;
        gParsed.Settled = stamp.Settled;
        if (stamp.Settled) std::string().swap(gParsed.Content);
      }
      return gParsed.Tree;
    }
  }
  if (auto parsed = ParseCounted(content)) {
    auto tree = std::make_shared<const TRegKey>(std::move(*parsed));
    const std::lock_guard<std::mutex> guard(gParsedMutex);
    gParsed.Path = FPath;
    gParsed.Tree = tree;
    gParsed.Identity = stamp.Identity;
    gParsed.Settled = stamp.Known && stamp.Settled;
    gParsed.Content = gParsed.Settled || !stamp.Known ? std::string() : std::move(content);
    return tree;
  }
  // Look again under the lock: a writer may have fixed it meanwhile, and only then is it safe to
  // move the file aside.
  auto tree = std::make_shared<TRegKey>();
  Modify([&](TRegKey& current, bool& changed) {
    *tree = std::move(current);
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
  {
    // A change mostly replaces the file, which leaves the tree kept for reads out of date; let go
    // of it before parsing the file again, so that a change of a big hive needs one tree, not two.
    TParsedFile stale;
    const std::lock_guard<std::mutex> guard(gParsedMutex);
    if (gParsed.Path == FPath) std::swap(stale, gParsed);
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

namespace {

// Adds the keys and values of changes to tree, in the order they were made; true when that
// changed anything. Walks with a list of its own rather than the stack.
bool Merge(const TRegKey& changes, TRegKey& tree) {
  bool changed = false;
  std::vector<std::pair<const TRegKey*, TRegKey*>> todo{{&changes, &tree}};
  while (!todo.empty()) {
    const auto [from, to] = todo.back();
    todo.pop_back();
    for (const auto& [name, value] : from->Values()) changed = to->SetValue(name, value) || changed;
    for (const auto& sub : from->SubKeys()) {
      TRegKey* target = to->FindSubKey(sub->Name());
      if (!target) {
        target = &to->SubKey(sub->Name());
        changed = true;
      }
      todo.emplace_back(sub.get(), target);
    }
  }
  return changed;
}

// Whether adding changes to tree would change it.
bool Changes(const TRegKey& changes, const TRegKey& tree) {
  std::vector<std::pair<const TRegKey*, const TRegKey*>> todo{{&changes, &tree}};
  while (!todo.empty()) {
    const auto [from, to] = todo.back();
    todo.pop_back();
    for (const auto& [name, value] : from->Values()) {
      const TRegValue* stored = to->FindValue(name);
      if (!stored || !(*stored == value)) return true;
    }
    for (const auto& sub : from->SubKeys()) {
      const TRegKey* target = to->FindSubKey(sub->Name());
      if (!target) return true;
      todo.emplace_back(sub.get(), target);
    }
  }
  return false;
}

}  // namespace

void TFileHive::BeginUpdate() {
  if (FUpdate)
    ++FUpdate->Depth;
  else
    FUpdate = std::make_unique<TUpdate>();
}

bool TFileHive::EndUpdate() {
  if (!FUpdate) return true;
  if (--FUpdate->Depth > 0) return true;
  const std::unique_ptr<TUpdate> update = std::move(FUpdate);
  // What the file holds already needs neither the lock nor a new file: a save of a window that
  // did not change costs a look at the file.
  if (!Changes(update->Changes, *Snapshot())) return true;
  return Modify([&](TRegKey& tree, bool& changed) {
    changed = Merge(update->Changes, tree);
    return true;
  });
}

bool TFileHive::KeyExists(const TKeyPath& key) {
  if (FUpdate && FUpdate->Changes.Find(key)) return true;
  return Snapshot()->Find(key) != nullptr;
}

bool TFileHive::CreateKey(const TKeyPath& key) {
  if (!IsValidKeyPath(key)) return false;
  if (FUpdate) {
    FUpdate->Changes.Create(key);
    return true;
  }
  if (KeyExists(key)) return true;
  return Modify([&](TRegKey& tree, bool& changed) {
    changed = tree.Find(key) == nullptr;
    if (changed) tree.Create(key);
    return true;
  });
}

std::optional<TRegValue> TFileHive::QueryValue(const TKeyPath& key, std::string_view name) {
  if (FUpdate)
    if (const TRegKey* k = FUpdate->Changes.Find(key))
      if (const TRegValue* v = k->FindValue(name)) return *v;
  const auto tree = Snapshot();
  const TRegKey* k = tree->Find(key);
  if (!k) return std::nullopt;
  const TRegValue* v = k->FindValue(name);
  if (!v) return std::nullopt;
  return *v;
}

bool TFileHive::SetValue(const TKeyPath& key, std::string_view name, const TRegValue& value) {
  if (!IsValidValueName(name) || !IsStorableValue(value)) return false;
  if (FUpdate) {
    if (!KeyExists(key)) return false;
    FUpdate->Changes.Create(key).SetValue(name, value);
    return true;
  }
  return Modify([&](TRegKey& tree, bool& changed) {
    TRegKey* k = tree.Find(key);
    if (!k) return false;
    changed = k->SetValue(name, value);
    return true;
  });
}

namespace {

// The file's names, then those the update adds.
template <class Names>
std::vector<std::string> WithUpdate(std::vector<std::string> names, const TRegKey* changes,
                                    Names of) {
  if (!changes) return names;
  for (const std::string& name : of(*changes)) {
    bool known = false;
    for (const std::string& n : names) known = known || SameRegName(n, name);
    if (!known) names.push_back(name);
  }
  return names;
}

}  // namespace

std::vector<std::string> TFileHive::SubKeyNames(const TKeyPath& key) {
  std::vector<std::string> names;
  const auto tree = Snapshot();
  if (const TRegKey* k = tree->Find(key))
    for (const auto& sub : k->SubKeys()) names.push_back(sub->Name());
  return WithUpdate(std::move(names), FUpdate ? FUpdate->Changes.Find(key) : nullptr,
                    [](const TRegKey& k) {
                      std::vector<std::string> out;
                      for (const auto& sub : k.SubKeys()) out.push_back(sub->Name());
                      return out;
                    });
}

std::vector<std::string> TFileHive::ValueNames(const TKeyPath& key) {
  std::vector<std::string> names;
  const auto tree = Snapshot();
  if (const TRegKey* k = tree->Find(key))
    for (const auto& v : k->Values()) names.push_back(v.first);
  return WithUpdate(std::move(names), FUpdate ? FUpdate->Changes.Find(key) : nullptr,
                    [](const TRegKey& k) {
                      std::vector<std::string> out;
                      for (const auto& v : k.Values()) out.push_back(v.first);
                      return out;
                    });
}

std::unique_ptr<THive> CurrentUserHive() {
  return std::make_unique<TFileHive>(TFileHive::DefaultPath());
}

}  // namespace fw
