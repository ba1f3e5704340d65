// TDriveComboBox: a drop-down list of the machine's drives; Drive is the selected one's letter.
//
// On Windows the list holds the drive letters the system reports ("c:", "d:", ...).
//
// Linux has no drive letters, so the box lists the file systems a user keeps files on and gives
// each a letter, shown with its mount point ("c: /", "d: /home", "e: /media/anna/USB"): "/" is
// always c, as the system drive is on Windows; the other mounts of real storage (a /dev/ device
// other than a loop device) or of a network share (nfs, cifs, sshfs) follow in the order of
// their mount points as d, e, ... up to z, each mount point once. A letter therefore names the
// same mount as long as the set of mounts stays the same, much as a Windows drive letter does.
//
// Drive is a lower-case letter ('\0' while nothing is selected). At creation the box selects the drive that holds the current
// working directory. SetDrive takes either case; a letter the list does not hold changes nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/gui/ComboBox.h"

namespace fw {

struct TDriveEntry {
  char Letter;
  std::string Root;  // the mount point on Linux, "c:\" on Windows
};

class TDriveComboBox : public TCustomComboBox {
 public:
  explicit TDriveComboBox(TComponent* owner);

  char Drive() const;
  void SetDrive(char letter);

  // The root of the selected drive ("" when nothing is selected).
  std::string DriveRoot() const;

  // Reads the system's drives again; the same letter stays selected when it is still there.
  void UpdateDrives();

  // The drives of a Linux mount table in the format of /proc/self/mounts.
  static std::vector<TDriveEntry> DrivesFromMounts(std::string_view mounts);

 private:
  std::vector<TDriveEntry> FDrives;
};

}  // namespace fw
