#include "framework/gui/Label.h"
#include "framework/gui/native/NativeWindow.h"

// TLabel: what a label does alike on every system: its caption, and an automatic size that
// follows its text, font and scale (measured by the system). The painting is the system's.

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

void TLabel::SetCaption(std::string caption) {
  FCaption = std::move(caption);
  // The window's text is the caption, for whoever reads windows (accessibility, tests).
  Native().SetText(FCaption);
  AdjustSize();
  Invalidate();
}

void TLabel::AdjustSize() {
  if (!FAutoSize) return;
  const TRect need = Native().TextBounds();
  SetBounds(Left(), Top(), need.Width, need.Height);
  Invalidate();
}

}  // namespace fw
