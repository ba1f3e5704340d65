// The parts of a file claim that are the same on every system; taking, checking and releasing it
// are the system's (FileClaim_posix.cpp, FileClaim_win.cpp).
#include <utility>

#include "framework/core/FileIO.h"

namespace fw {

TFileClaim::TFileClaim(TFileClaim&& other) noexcept { *this = std::move(other); }

TFileClaim& TFileClaim::operator=(TFileClaim&& other) noexcept {
  if (this != &other) {
    Release();
    FPath = std::move(other.FPath);
    FIdentity = other.FIdentity;
    FLease = std::exchange(other.FLease, -1);
    FHolds = std::exchange(other.FHolds, false);
  }
  return *this;
}

}  // namespace fw
