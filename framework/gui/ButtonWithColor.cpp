// TBitBtnWithColor: the face colour, caption and glyph the button keeps, and the picture it shows
// for its state; the system side paints them (native/qt, native/win32).
#include "framework/gui/ButtonWithColor.h"
#include "framework/gui/native/NativeWindow.h"

#include <algorithm>

namespace fw {

void TBitBtnWithColor::SetColor(TColor color) {
  FColor = color;
  Invalidate();
}

void TBitBtnWithColor::SetGlyph(const TBitmap& glyph) {
  FGlyph = glyph;
  Invalidate();
}

void TBitBtnWithColor::SetNumGlyphs(int count) {
  FNumGlyphs = std::clamp(count, 1, 4);
  Invalidate();
}

TBitmap TBitBtnWithColor::CurrentGlyph() const {
  return GlyphPicture(FGlyph, FNumGlyphs, Enabled());
}

// The caption is the window's text too, for whoever reads windows (accessibility, tests); the
// paint shows it.
void TBitBtnWithColor::SetCaption(std::string caption) {
  FCaption = std::move(caption);
  Native().SetText(FCaption);
  Invalidate();
}

}  // namespace fw
