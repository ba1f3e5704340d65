// What a check box asks of its system beyond a window: to show its mark, and to say when the user
// changed it. The box keeps the mark itself (CheckBox.cpp); the system's box only shows it
// (native/qt/CheckBox_qt.cpp, native/win32/CheckBox_win.cpp).
#pragma once

namespace fw {

class TCheckBox;

// Shows the mark on the box's window; the system reports nothing for it.
void ShowCheckMark(TCheckBox& box, bool checked);

// What the system's box reports back to its control.
class CheckBoxEvents {
 public:
  // The user's click (or key) left the box showing checked.
  static void Clicked(TCheckBox& box, bool checked);
};

}  // namespace fw
