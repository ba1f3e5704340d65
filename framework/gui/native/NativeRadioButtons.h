// What a radio group asks of its system beyond a window: the column of buttons inside its box.
// The group keeps the texts and the rules for the selection (RadioGroup.cpp); the system makes
// and checks the buttons (native/qt/RadioGroup_qt.cpp, native/win32/RadioGroup_win.cpp).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace fw {

class TRadioGroup;

class TNativeRadioButtons {
 public:
  virtual ~TNativeRadioButtons() = default;

  // As many buttons as texts, one below the other in item order; those from first on show their
  // text anew, those before keep theirs. Buttons are made and freed at the end only, so a list
  // built item by item costs one button per item. A freed button that was checked leaves none
  // checked.
  virtual void ShowTexts(const std::vector<std::string>& texts, int first) = 0;
  virtual int Count() const = 0;
  // The checked button's index, -1 when none is.
  virtual int Checked() const = 0;
  // Checks button index (0 <= index < Count()) and no other, or (-1) none.
  virtual void Check(int index) = 0;
};

// The buttons of a group, inside its box.
std::unique_ptr<TNativeRadioButtons> CreateRadioButtons(TRadioGroup& group);

}  // namespace fw
