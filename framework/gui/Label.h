// A line of text with no background of its own: the parent's colour shows through. With AutoSize
// (the default) the label takes the size of its text whenever the text or the font changes.
// The caption is shown as plain text, never interpreted as markup.
#pragma once

#include <string>

#include "framework/gui/Control.h"

namespace fw {

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner);

  const std::string& Caption() const noexcept { return FCaption; }
  void SetCaption(std::string caption);

  bool AutoSize() const noexcept { return FAutoSize; }
  void SetAutoSize(bool autoSize);

  // Scales the position; an auto-sized label then fits its text again.
  void ChangeScale(int m, int d) override;

 protected:
  void FontChanged() override;

 private:
  void AdjustSize();

  std::string FCaption;
  bool FAutoSize = true;
};

}  // namespace fw
