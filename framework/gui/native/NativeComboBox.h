// What a combo box asks of its system beyond a window: the list it shows, the selection shown in
// it and the text of its edit field. The box keeps the items and the selected index itself and
// holds the rules for them (ComboBox.cpp); the system only shows them and says when the user chose
// another item (native/qt/ComboBox_qt.cpp, native/win32/ComboBox_win.cpp).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/gui/DriveComboBox.h"

namespace fw {

class TNativeComboList {
 public:
  virtual ~TNativeComboList() = default;

  // The list shows texts in place of what it showed, with nothing selected.
  virtual void ShowItems(const std::vector<std::string>& texts) = 0;
  // One text comes in at index (0 <= index <= count) or goes (0 <= index < count); what the list
  // shows selected afterwards is the box's to set (ShowSelection).
  virtual void InsertItem(int index, const std::string& text) = 0;
  virtual void DeleteItem(int index) = 0;
  // Shows item index selected (an edit field shows its text), or (-1) none.
  virtual void ShowSelection(int index) = 0;
  // The text of the edit field (a style without one: what the system shows in the box).
  virtual std::string EditText() const = 0;
  virtual void SetEditText(std::string_view text) = 0;

  // Whether an edit field keeps its text through a change of the list (selectedBefore selected
  // before it, selectedAfter after it); where it does not, it shows the selected item's text, or
  // nothing with none selected. The two systems' boxes differ here, and each keeps its own way.
  enum TListChange { lcInserted, lcDeleted, lcRefilled };
  virtual bool EditKeepsText(TListChange change, int selectedBefore, int selectedAfter) const = 0;
};

// The list part of a combo box's window (the box's window exists).
std::unique_ptr<TNativeComboList> CreateComboList(TCustomComboBox& box);

// Whether two texts are the same but for the case of their letters, as the system compares them.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

// What the system's combo box reports back to its control.
class ComboBoxEvents {
 public:
  // The user selected item index (-1: none).
  static void Selected(TCustomComboBox& box, int index);
};

// The drives of the system, each with its letter and root, and the text a drive box shows for one.
std::vector<TDriveEntry> SystemDrives();
std::string DriveItemText(const TDriveEntry& drive);

}  // namespace fw
