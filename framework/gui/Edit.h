// TEdit: a one-line text box on the system's own edit control. Text is what the box shows, UTF-8; setting it
// replaces the whole text (no event of the program's own is raised for that).
#pragma once

#include <string>

#include "framework/gui/Control.h"

namespace fw {

class TEdit : public TControl {
 public:
  explicit TEdit(TComponent* owner);

  std::string Text() const;
  void SetText(const std::string& text);
};

}  // namespace fw
