// What a check list box asks of its system beyond a window: to show its items, each with its
// check box in a state, and to say when the user toggled one. The box keeps the texts and states
// itself and holds the rules for them (CheckListBox.cpp); the system only shows them
// (native/qt/CheckListBox_qt.cpp, native/win32/CheckListBox_win.cpp).
#pragma once

#include <memory>
#include <string>

#include "framework/gui/CheckListBox.h"

namespace fw {

class TNativeCheckList {
 public:
  // Reports nothing more to the box.
  virtual ~TNativeCheckList() = default;

  // An unchecked item with text comes in at the end; every item goes.
  virtual void AddItem(const std::string& text) = 0;
  virtual void ClearItems() = 0;
  // Shows item index's check box in state, redrawn at once on a box on screen.
  virtual void ShowState(int index, TCheckBoxState state) = 0;
};

// The list of a check list box's window (the window exists).
std::unique_ptr<TNativeCheckList> CreateCheckList(TCheckListBox& box);

// What the system's list reports back to its box.
class CheckListBoxEvents {
 public:
  // The user toggled item index: a click on its check box, or the space key on it.
  static void Toggled(TCheckListBox& box, int index);
  // Code wrote state straight to the system's item: the box follows it, and it is no click.
  static void StateWritten(TCheckListBox& box, int index, TCheckBoxState state);
};

}  // namespace fw
