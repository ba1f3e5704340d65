// TEdit: the text box's text is its window's text, the same on every system.
#include "framework/gui/Edit.h"

#include "framework/gui/native/NativeWindow.h"

namespace fw {

std::string TEdit::Text() const { return Native().Text(); }

void TEdit::SetText(const std::string& text) { Native().SetText(text); }

}  // namespace fw
