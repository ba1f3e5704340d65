// A container with a background colour of its own.
#pragma once

#include "framework/gui/Colors.h"
#include "framework/gui/Control.h"

namespace fw {

class TPanel : public TControl {
 public:
  explicit TPanel(TComponent* owner);

  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor color);

 private:
  TColor FColor = clBtnFace;
};

}  // namespace fw
