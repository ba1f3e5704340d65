// TCheckBox: a check box with its caption on the system's own check box. Checked is the box's mark as the
// user sees it; setting it raises no event of the program's own.
#pragma once

#include <string>

#include "framework/gui/Control.h"

namespace fw {

class TCheckBox : public TControl {
 public:
  explicit TCheckBox(TComponent* owner);

  std::string Caption() const;
  void SetCaption(const std::string& caption);

  bool Checked() const;
  void SetChecked(bool checked);

 private:
  friend class CheckBoxEvents;
  bool FChecked = false;  // the mark, as the box shows it
};

}  // namespace fw
