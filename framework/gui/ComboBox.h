// Combo boxes on the system's own combo box (QComboBox on Linux).
//
// TCustomComboBox is the list part every combo box shares: Items (shown at once in the drop-down
// list) and ItemIndex, the selected item's index or -1 when nothing is selected. As in the
// platform's combo box, and unlike a bare QComboBox, filling an empty list selects nothing: after
// Items changed, ItemIndex is what it was as long as that item is still there, -1 once the
// selected item was deleted or the list cleared. SetItemIndex with an index outside the list
// selects nothing (-1). FindStringExact is the list's exact-text search: the whole text, letters
// compared without regard to case (Unicode case folding), first match wins.
//
// The control-changed notification that a settings store may send after setting ItemIndex is
// left out here: no control of this framework listens for it, and a program's write of ItemIndex
// or Text raises no event, so nothing that reacts to the user runs while settings are restored.
//
// TComboBox adds Style and Text. csDropDown and csSimple have an edit field (Text is what it
// shows, any text); csSimple looks like csDropDown here, Qt has no always-open list. csDropDownList
// and the two owner-draw styles (drawn as plain lists) only select: Text is the selected item's
// text ("" with none), and SetText selects the item FindStringExact finds, or changes nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/gui/Control.h"
#include "framework/gui/Strings.h"

namespace fw {

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TNativeComboList;

class TCustomComboBox : public TControl {
 public:
  explicit TCustomComboBox(TComponent* owner);
  ~TCustomComboBox() override;

  TStrings& Items() noexcept { return *FItems; }
  const TStrings& Items() const noexcept { return *FItems; }

  int ItemIndex() const;
  void SetItemIndex(int index);

  // The index of the first item whose whole text equals text, ignoring case; -1 when none.
  int FindStringExact(std::string_view text) const;

 protected:
  // The list part of the system's combo box (native/NativeComboBox.h).
  TNativeComboList& List() const noexcept { return *FList; }
  // Makes the list part and the items (the system's constructor calls it once the window exists).
  void MakeItems();

 private:
  friend class TComboBoxStrings;
  friend class ComboBoxEvents;

  std::unique_ptr<TNativeComboList> FList;
  std::unique_ptr<TStrings> FItems;
  int FIndex = -1;  // the selected item, -1 for none
};

class TComboBox : public TCustomComboBox {
 public:
  explicit TComboBox(TComponent* owner);

  TComboBoxStyle Style() const noexcept { return FStyle; }
  void SetStyle(TComboBoxStyle style);

  std::string Text() const;
  void SetText(const std::string& text);

 private:
  // Gives the system's box the style FStyle (and the items, selection and text it had).
  void ShowStyle();
  bool HasEdit() const noexcept { return FStyle == csDropDown || FStyle == csSimple; }

  TComboBoxStyle FStyle = csDropDown;
};

}  // namespace fw
