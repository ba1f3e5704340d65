#include "framework/gui/CheckListBox.h"

#include "framework/gui/Application.h"

// What a check list box does alike on every system: its marks as flags, the state a user's
// toggle leads to, and the event it raises.

namespace fw {

bool TCheckListBox::Checked(int index) const { return State(index) == cbChecked; }

void TCheckListBox::SetChecked(int index, bool checked) {
  if (Checked(index) == checked) return;
  SetState(index, checked ? cbChecked : cbUnchecked);
}

TCheckBoxState TCheckListBox::NextUserState(TCheckBoxState from) const {
  switch (from) {
    case cbUnchecked:
      return cbChecked;
    case cbChecked:
      return FAllowGrayed ? cbGrayed : cbUnchecked;
    default:
      return FAllowGrayed ? cbUnchecked : cbChecked;
  }
}

void TCheckListBox::ClickCheck() { Application->RaiseEvent(OnClickCheck, this); }

}  // namespace fw
