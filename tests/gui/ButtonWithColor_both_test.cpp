// Where the colour button's face shows its glyph, caption and focus rectangle: the layout both
// systems paint by.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/gui/ButtonWithColor.h"

namespace {

fw::TBitmap Opaque(int width, int height) {
  return fw::TBitmap{
      width, height,
      std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0xFF102030u)};
}

struct FaceCase {
  const char* Name;
  int GlyphWidth, GlyphHeight;  // 0: no glyph
  int TextWidth;                // 0: no caption
  bool Down;
  fw::TRect Glyph, Text;
};

void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.Name; }

class ButtonFaceLayout : public ::testing::TestWithParam<FaceCase> {};

TEST_P(ButtonFaceLayout, GlyphAndCaptionCentredSideBySide) {
  const FaceCase& c = GetParam();
  fw::TBitBtnWithColor button(nullptr);
  if (c.GlyphWidth > 0) button.SetGlyph(Opaque(c.GlyphWidth, c.GlyphHeight));
  // A face of 100 x 30 at (0, 0).
  const auto layout = button.FaceLayout(fw::TRect{0, 0, 100, 30}, c.Down, c.TextWidth);
  EXPECT_EQ(layout.Glyph, c.Glyph);
  EXPECT_EQ(layout.Text, c.Text);
  EXPECT_EQ(layout.Focus, (fw::TRect{3, 3, 94, 24}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonFaceLayout,
    ::testing::Values(
        // 16 + 4 + 40 = 60 wide: from x 20; the glyph 16 high in the middle of 30.
        FaceCase{"GlyphAndCaption", 16, 16, 40, false, {20, 7, 16, 16}, {40, 0, 40, 30}},
        FaceCase{"PressedMovesOneDownAndRight", 16, 16, 40, true, {21, 8, 16, 16}, {41, 1, 40, 30}},
        FaceCase{"GlyphAlone", 16, 16, 0, false, {42, 7, 16, 16}, {}},
        FaceCase{"CaptionAlone", 0, 0, 30, false, {}, {35, 0, 30, 30}},
        // Wider than the face: centred all the same, out over its left edge.
        FaceCase{"WiderThanTheFace", 0, 0, 130, false, {}, {-15, 0, 130, 30}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ButtonFaceOfADisabledButton, ThePictureIsLaidOutAsTheNormalOne) {
  fw::TBitBtnWithColor button(nullptr);
  button.SetGlyph(Opaque(32, 16));
  button.SetNumGlyphs(2);
  button.SetEnabled(false);
  const auto layout = button.FaceLayout(fw::TRect{10, 5, 100, 30}, false, 0);
  EXPECT_EQ(layout.Glyph, (fw::TRect{52, 12, 16, 16}));
}

}  // namespace
