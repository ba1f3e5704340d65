// TCheckListBox: the items, their states, the index rule, the state a user's toggle leads to and
// the event it raises, the same on every system; the system's list shows the items
// (native/NativeCheckListBox.h).
#include "framework/gui/CheckListBox.h"

#include "framework/core/Errors.h"
#include "framework/gui/Application.h"
#include "framework/gui/native/NativeCheckListBox.h"

namespace fw {

TCheckListBox::~TCheckListBox() = default;

int TCheckListBox::TItems::Count() const { return static_cast<int>(FBox.FEntries.size()); }

int TCheckListBox::TItems::Add(const std::string& text) {
  FBox.FEntries.push_back({text, cbUnchecked});
  FBox.FList->AddItem(text);
  return Count() - 1;
}

void TCheckListBox::TItems::Clear() {
  FBox.FEntries.clear();
  FBox.FList->ClearItems();
}

std::string TCheckListBox::TItems::Strings(int index) const {
  FBox.CheckItem(index);
  return FBox.FEntries[static_cast<std::size_t>(index)].Text;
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

TCheckBoxState TCheckListBox::State(int index) const {
  CheckItem(index);
  return FEntries[static_cast<std::size_t>(index)].State;
}

// A program's write raises nothing; one that changes nothing redraws nothing.
void TCheckListBox::SetState(int index, TCheckBoxState state) {
  if (State(index) == state) return;
  FEntries[static_cast<std::size_t>(index)].State = state;
  FList->ShowState(index, state);
}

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

// The box's own order decides where a toggle goes (Qt's list toggles between two states).
void CheckListBoxEvents::Toggled(TCheckListBox& box, int index) {
  if (index < 0 || index >= box.FItems.Count()) return;
  auto& entry = box.FEntries[static_cast<std::size_t>(index)];
  entry.State = box.NextUserState(entry.State);
  box.FList->ShowState(index, entry.State);
  box.ClickCheck();
}

void CheckListBoxEvents::StateWritten(TCheckListBox& box, int index, TCheckBoxState state) {
  if (index >= 0 && index < box.FItems.Count())
    box.FEntries[static_cast<std::size_t>(index)].State = state;
}

}  // namespace fw
