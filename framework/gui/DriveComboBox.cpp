// What a drive box does alike on every system: the selected drive, read and chosen by its letter,
// and the list of drives read anew; the drives themselves are the system's (SystemDrives).
#include "framework/gui/DriveComboBox.h"

#include <cctype>

#include "framework/gui/native/NativeComboBox.h"

namespace fw {

char TDriveComboBox::Drive() const {
  int i = ItemIndex();
  return i >= 0 && i < static_cast<int>(FDrives.size())
             ? FDrives[static_cast<std::size_t>(i)].Letter
             : '\0';
}

std::string TDriveComboBox::DriveRoot() const {
  int i = ItemIndex();
  return i >= 0 && i < static_cast<int>(FDrives.size()) ? FDrives[static_cast<std::size_t>(i)].Root
                                                        : std::string();
}

void TDriveComboBox::SetDrive(char letter) {
  char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  for (std::size_t i = 0; i < FDrives.size(); ++i)
    if (FDrives[i].Letter == wanted) {
      SetItemIndex(static_cast<int>(i));
      return;
    }
}

void TDriveComboBox::UpdateDrives() {
  const char selected = Drive();
  FDrives = SystemDrives();
  std::vector<std::string> texts;
  for (const TDriveEntry& d : FDrives) texts.push_back(DriveItemText(d));
  Items().Assign(texts);
  if (selected) SetDrive(selected);
}

}  // namespace fw
