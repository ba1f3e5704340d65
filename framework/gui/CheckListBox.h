// TCheckListBox: a list of text items, each with a check box, on the system's own list box.
//
// Each item is in one of three states; a new item is unchecked. A program sets any state; the
// user toggles an item with a click on its check box or the space key: unchecked -> checked ->
// unchecked, or with AllowGrayed unchecked -> checked -> grayed -> unchecked (a grayed item the
// user toggles without AllowGrayed becomes checked).
//
// OnClickCheck is raised after a user's toggle only, never for a program's write (SetState,
// SetChecked, Items), so that code reacting to the user does not fire when settings are restored.
// An error escaping it goes to the application's error box. A state change redraws its item's
// check box at once; a write that changes nothing redraws nothing.
//
// Indexes run from 0 to Items().Count() - 1; any other raises EListError
// ("Listenindex überschreitet das Maximum (%d)").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/gui/Control.h"

namespace fw {

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TNativeCheckList;

class TCheckListBox : public TControl {
 public:
  // The item texts; the box keeps them with their states, the system's list shows them.
  class TItems {
   public:
    explicit TItems(TCheckListBox& box) : FBox(box) {}
    TItems(const TItems&) = delete;
    TItems& operator=(const TItems&) = delete;

    int Count() const;
    // Appends an unchecked item; returns its index.
    int Add(const std::string& text);
    void Clear();
    std::string Strings(int index) const;
    std::vector<std::string> Texts() const;
    // Replaces every item (all unchecked afterwards).
    void Assign(const std::vector<std::string>& texts);

   private:
    TCheckListBox& FBox;
  };

  explicit TCheckListBox(TComponent* owner);
  ~TCheckListBox() override;

  TItems& Items() noexcept { return FItems; }
  const TItems& Items() const noexcept { return FItems; }

  TCheckBoxState State(int index) const;
  void SetState(int index, TCheckBoxState state);

  // True only for cbChecked. Writing true sets cbChecked, false cbUnchecked; a write that
  // Checked already reads as does nothing, so false leaves a grayed item grayed.
  bool Checked(int index) const;
  void SetChecked(int index, bool checked);

  bool AllowGrayed() const noexcept { return FAllowGrayed; }
  void SetAllowGrayed(bool allow) noexcept { FAllowGrayed = allow; }

  TNotifyEvent OnClickCheck;

 protected:
  // Raises OnClickCheck.
  virtual void ClickCheck();

 private:
  friend class CheckListBoxEvents;

  struct TEntry {
    std::string Text;
    TCheckBoxState State;
  };

  // Raises EListError for an index outside the list.
  void CheckItem(int index) const;
  TCheckBoxState NextUserState(TCheckBoxState from) const;

  std::unique_ptr<TNativeCheckList> FList;  // the system's list (native/NativeCheckListBox.h)
  std::vector<TEntry> FEntries;
  TItems FItems;
  bool FAllowGrayed = false;
};

}  // namespace fw
