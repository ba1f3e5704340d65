// Removing the leftovers of writers that died, the same on every system: which names are a
// target's leftovers, and the sweep that lists each folder once for a batch of saves. Whether a
// leftover is a dead writer's, and removing it, are the system's (LeftoverSweep_posix.cpp,
// LeftoverSweep_win.cpp).
#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "framework/core/FileIO.h"
#include "framework/core/FileIOSystem.h"

namespace fw {

namespace {

std::atomic<std::size_t> gLeftoverListings{0};

// The leftovers a sweep has found in each folder, by the name part of their temporary names
// (perhaps cut short). Only while a TLeftoverSweep exists; under gSweepMutex.
struct TSweptFolder {
  std::unordered_map<std::string, std::vector<std::string>> ByName;
};
std::mutex gSweepMutex;
int gSweeps = 0;
std::unordered_map<std::string, TSweptFolder> gSweptFolders;

// Every name of the folder that is some writer's temporary name.
TSweptFolder ListLeftovers(const std::string& folder) {
  TSweptFolder found;
  std::vector<std::string> names;
  if (!sys::ListDotNames(folder, names)) return found;
  ++gLeftoverListings;
  for (std::string& name : names) {
    const std::string_view part = TempNameBase(name);
    if (!part.empty()) found.ByName[std::string(part)].push_back(std::move(name));
  }
  return found;
}

// Removes those of names that are the target's leftovers and that writers which died left; the
// names that are gone are taken out.
void RemoveDeadLeftoversOf(const std::string& folder, const std::string& base, long longestName,
                           std::vector<std::string>& names, const sys::TSweepTarget& target) {
  std::vector<std::string> ours;
  std::erase_if(names, [&](std::string& name) {
    if (!IsTempNameOf(name, base, longestName)) return false;
    ours.push_back(std::move(name));
    return true;
  });
  if (ours.empty()) return;
  sys::RemoveDeadLeftovers(folder, ours, target);
  for (std::string& name : ours) names.push_back(std::move(name));
}

}  // namespace

// Outside a sweep the folder is listed for the target's leftovers; within one, only its first
// save lists it.
void RemoveLeftovers(const std::string& target) {
  const std::string folder = sys::FolderOf(target);
  const std::string base = sys::BaseNameOf(target);
  const long longestName = sys::LongestName(folder);
  // A leftover may be the only copy of the drawing while its name holds none
  // (RestoreInterruptedSave puts it back).
  sys::TSweepTarget owner;
  if (!sys::SweepTargetOf(target, owner)) return;

  std::unique_lock<std::mutex> hold(gSweepMutex);
  if (gSweeps == 0) {
    hold.unlock();
    std::vector<std::string> names;
    if (!sys::ListDotNames(folder, names)) return;
    ++gLeftoverListings;
    RemoveDeadLeftoversOf(folder, base, longestName, names, owner);
    return;
  }
  auto [at, fresh] = gSweptFolders.try_emplace(folder);
  if (fresh) at->second = ListLeftovers(folder);
  auto& byName = at->second.ByName;
  if (byName.empty()) return;
  // The names that may be the target's: its own, and, where a temporary name would not fit
  // whole, the target's name cut short (the suffix is at most some 40 bytes).
  std::vector<std::string> parts{base};
  if (1 + base.size() + 17 > static_cast<std::size_t>(longestName))
    for (std::size_t n = longestName > 64 ? static_cast<std::size_t>(longestName) - 64 : 1;
         n < base.size(); ++n)
      parts.push_back(base.substr(0, n));
  for (const std::string& part : parts) {
    const auto named = byName.find(part);
    if (named == byName.end()) continue;
    RemoveDeadLeftoversOf(folder, base, longestName, named->second, owner);
    if (named->second.empty()) byName.erase(named);
  }
}

TLeftoverSweep::TLeftoverSweep() {
  std::lock_guard<std::mutex> hold(gSweepMutex);
  ++gSweeps;
}

TLeftoverSweep::~TLeftoverSweep() {
  std::lock_guard<std::mutex> hold(gSweepMutex);
  if (--gSweeps == 0) gSweptFolders.clear();
}

std::size_t LeftoverListings() noexcept { return gLeftoverListings.load(); }

}  // namespace fw
