// TBitBtnWithColor: a push button painted in a face colour of its own, with a glyph.
//
// The glyph is a bitmap of NumGlyphs pictures side by side, each Width/NumGlyphs wide: the first
// is shown normally, the second while the button is disabled. The colour of the glyph's
// bottom-left pixel is transparent, so the face colour shows around the picture.
//
// OnClick is raised by a click (mouse or space key) on an enabled button; an error escaping it
// goes to the application's error box.
#pragma once

#include <string>
#include <string_view>

#include "framework/gui/Bitmap.h"
#include "framework/gui/Colors.h"
#include "framework/gui/Control.h"

namespace fw {

// The quit button's glyph: 32 x 16, 16 colours, an open door normal and greyed.
inline constexpr std::string_view kDoorGlyphResource = ":/fw/glyphs/door.bmp";

class TBitBtnWithColor : public TControl {
 public:
  explicit TBitBtnWithColor(TComponent* owner);

  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor color);

  const std::string& Caption() const noexcept { return FCaption; }
  void SetCaption(std::string caption);

  const TBitmap& Glyph() const noexcept { return FGlyph; }
  void SetGlyph(const TBitmap& glyph);
  // Loads the glyph from a file or one of the framework's own pictures (":/fw/..."); raises
  // EFOpenError when it cannot be read as an image.
  void LoadGlyph(std::string_view path);
  int NumGlyphs() const noexcept { return FNumGlyphs; }
  void SetNumGlyphs(int count);

  // The picture shown in the current state, with transparency applied.
  TBitmap CurrentGlyph() const;

  // Where the face shows its parts, in the button's client area (face): the glyph and the caption
  // side by side, centred, one pixel down and right while the button is pressed (down), and the
  // focus rectangle inside the bevel. textWidth is the caption's width in the button's font.
  struct TFaceLayout {
    TRect Glyph;  // empty without a glyph
    TRect Text;   // empty without a caption; the text is centred in it vertically
    TRect Focus;
  };
  TFaceLayout FaceLayout(const TRect& face, bool down, int textWidth) const;

  TNotifyEvent OnClick;

 private:
  TColor FColor = clBtnFace;
  std::string FCaption;
  TBitmap FGlyph;
  int FNumGlyphs = 1;
};

}  // namespace fw
