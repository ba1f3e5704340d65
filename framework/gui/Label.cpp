#include "framework/gui/Label.h"

// What a label does alike on every system: an automatic size follows its text, font and scale.

namespace fw {

void TLabel::SetAutoSize(bool autoSize) {
  FAutoSize = autoSize;
  AdjustSize();
}

void TLabel::ChangeScale(int m, int d) {
  TControl::ChangeScale(m, d);
  AdjustSize();
}

void TLabel::FontChanged() { AdjustSize(); }

}  // namespace fw
