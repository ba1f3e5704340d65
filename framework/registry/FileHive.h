// The current user's hive on a system without a registry: one text file in the registry export
// format (see RegFileFormat.h), by default $XDG_CONFIG_HOME/registry/HKEY_CURRENT_USER.reg
// ($XDG_CONFIG_HOME defaults to ~/.config).
//
// Every call looks at the file. The tree last parsed is kept for reads of a file that has not
// changed since: while its identity (device, inode, size, modification and change time to the
// nanosecond) is the same and its last change lay more than two seconds back when it was read, a
// read costs one stat; a file changed more recently is read again and parsed only when its bytes
// differ. Reads take no lock, because the file is only ever replaced by a rename, which readers
// see whole or not at all. Every change takes an exclusive flock on the lock file beside it
// (HKEY_CURRENT_USER.reg.lock), reads the file again inside the lock, applies the change and
// replaces the file atomically (new file, fsync, rename) before letting go, so programs saving at
// the same time keep each other's keys and a crash part-way leaves the previous file. The
// temporary file such a crash leaves behind is removed by the next change.
//
// Between BeginUpdate and EndUpdate the changes are kept beside the file's tree (reads see both),
// and EndUpdate makes them all in one change as above: one lock, one read, one replacement (none
// when they change nothing). Nothing is held between the calls, so another program, or another
// hive of this one, may change the file meanwhile; EndUpdate adds the update's keys and values to
// what the file holds then, as the single changes would have.
//
// A file that exists but cannot be parsed (a key deeper or a name longer than the registry
// allows included) is moved aside to HKEY_CURRENT_USER.reg.unlesbar-<UTC time> (never
// overwriting an earlier one) and the hive goes on with an empty tree. A file that cannot be read
// at all (permissions, I/O) reads as empty and makes every change fail, so it is never replaced
// by a tree that lacks its content.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/registry/Hive.h"
#include "framework/registry/RegTree.h"

namespace fw {

class TFileHive : public THive {
 public:
  explicit TFileHive(std::string filePath);
  // Stores an update left open.
  ~TFileHive() override;

  // $XDG_CONFIG_HOME/registry/HKEY_CURRENT_USER.reg, read from the environment at each call.
  static std::string DefaultPath();

  const std::string& FilePath() const { return FPath; }
  std::string LockPath() const { return FPath + ".lock"; }

  bool KeyExists(const TKeyPath& key) override;
  bool CreateKey(const TKeyPath& key) override;
  std::optional<TRegValue> QueryValue(const TKeyPath& key, std::string_view name) override;
  bool SetValue(const TKeyPath& key, std::string_view name, const TRegValue& value) override;
  std::vector<std::string> SubKeyNames(const TKeyPath& key) override;
  std::vector<std::string> ValueNames(const TKeyPath& key) override;
  void BeginUpdate() override;
  bool EndUpdate() override;

  // How many times this process has parsed a hive file.
  static uint64_t ParseCount();

 private:
  enum class TLoad { Ok, Unreadable };
  // The file a read saw: Known when nothing changed it while it was read, Settled when besides
  // its last change lay far enough back that a later one must show in its identity.
  struct TStamp {
    struct stat Identity {};
    bool Known = false;
    bool Settled = false;
  };

  // The tree as the file holds it now, for a read.
  std::shared_ptr<const TRegKey> Snapshot();
  // Runs change on the current tree under the lock; the file is rewritten when change returns
  // true. False when the lock, the file or the write fails (or change itself says no).
  bool Modify(const std::function<bool(TRegKey&, bool& changed)>& change);
  // Reads and parses the file; an unparseable one is moved aside (the caller holds the lock).
  TLoad LoadLocked(TRegKey& tree);
  TLoad ReadFile(std::string& content, bool& exists, TStamp* stamp = nullptr) const;
  bool MoveAside() const;

  // The keys made and the values set in the open update, as a tree of its own.
  struct TUpdate {
    TRegKey Changes;
    int Depth = 1;
  };

  std::string FPath;
  std::unique_ptr<TUpdate> FUpdate;  // while an update is open
};

}  // namespace fw
