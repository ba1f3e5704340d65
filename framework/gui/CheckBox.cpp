// TCheckBox: the caption is the box's window text, the same on every system; the mark is the
// system's (native/qt, native/win32).
#include "framework/gui/CheckBox.h"

#include "framework/gui/native/NativeWindow.h"

namespace fw {

std::string TCheckBox::Caption() const { return Native().Text(); }

void TCheckBox::SetCaption(const std::string& caption) { Native().SetText(caption); }

}  // namespace fw
