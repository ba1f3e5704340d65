// Claims on Windows: the file's identity alone, Windows having no read lease (the parts of a
// claim that are the same on every system are in FileClaim.cpp).
#include "framework/core/Errors.h"
#include "framework/core/FileIO.h"
#include "framework/core/FileIO_win.h"

namespace fw {

bool TFileClaim::HasLease() const noexcept { return false; }

void TFileClaim::Check(const std::string& target, const std::string& shownPath) const {
  if (!FHolds) return;
  const auto now = IdentityOfPath(target);
  if (!now || !(*now == FIdentity)) throw EFileInUseError::ChangedMeanwhile(shownPath);
}

void TFileClaim::Release() noexcept {
  FLease = -1;
  FHolds = false;
  FPath.clear();
  FIdentity = TFileIdentity();
}

}  // namespace fw
