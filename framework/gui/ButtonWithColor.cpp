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

TBitBtnWithColor::TFaceLayout TBitBtnWithColor::FaceLayout(const TRect& face, bool down,
                                                           int textWidth) const {
  const TBitmap glyph = CurrentGlyph();
  const int spacing = (!glyph.Empty() && textWidth > 0) ? 4 : 0;
  const int total = glyph.Width + spacing + textWidth;
  const int shift = down ? 1 : 0;
  int x = face.Left + (face.Width - total) / 2 + shift;
  TFaceLayout layout;
  if (!glyph.Empty()) {
    layout.Glyph =
        TRect{x, face.Top + (face.Height - glyph.Height) / 2 + shift, glyph.Width, glyph.Height};
    x += glyph.Width + spacing;
  }
  if (textWidth > 0) layout.Text = TRect{x, face.Top + shift, textWidth, face.Height};
  layout.Focus = TRect{face.Left + 3, face.Top + 3, face.Width - 6, face.Height - 6};
  return layout;
}

// The caption is the window's text too, for whoever reads windows (accessibility, tests); the
// paint shows it.
void TBitBtnWithColor::SetCaption(std::string caption) {
  FCaption = std::move(caption);
  Native().SetText(FCaption);
  Invalidate();
}

}  // namespace fw
