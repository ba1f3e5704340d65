// TCheckBox: the caption is the box's window text and the mark is kept here, the same on every
// system; the system's box shows the mark and reports the user's clicks (native/NativeCheckBox.h).
#include "framework/gui/CheckBox.h"

#include "framework/gui/native/NativeCheckBox.h"
#include "framework/gui/native/NativeWindow.h"

namespace fw {

std::string TCheckBox::Caption() const { return Native().Text(); }

void TCheckBox::SetCaption(const std::string& caption) { Native().SetText(caption); }

bool TCheckBox::Checked() const { return FChecked; }

// A program's write raises nothing.
void TCheckBox::SetChecked(bool checked) {
  FChecked = checked;
  ShowCheckMark(*this, checked);
}

void CheckBoxEvents::Clicked(TCheckBox& box, bool checked) { box.FChecked = checked; }

}  // namespace fw
