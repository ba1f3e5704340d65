// TCheckListBox: what a check list box does alike on every system: its index rule, its marks as
// flags, the state a user's toggle leads to, and the event it raises. The items and their states
// live in the system's list (native/qt, native/win32).
#include "framework/gui/CheckListBox.h"

#include "framework/core/Errors.h"
#include "framework/gui/Application.h"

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

void TCheckListBox::CheckItem(int index) const {
  if (index < 0 || index >= FItems.Count()) throw EListError::IndexOutOfBounds(index);
}

std::vector<std::string> TCheckListBox::TItems::Texts() const {
  std::vector<std::string> texts;
  for (int i = 0; i < Count(); ++i) texts.push_back(Strings(i));
  return texts;
}

void TCheckListBox::TItems::Assign(const std::vector<std::string>& texts) {
  Clear();
  for (const auto& t : texts) Add(t);
}

}  // namespace fw
