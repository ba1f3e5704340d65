// A picture as the framework keeps it, the same on every system: Width x Height pixels, row by
// row from the top, each 0xAARRGGBB (alpha 0: transparent, 0xFF: opaque).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace fw {

struct TBitmap {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;

  bool Empty() const noexcept { return Width <= 0 || Height <= 0; }
  std::uint32_t Pixel(int x, int y) const {
    return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                  static_cast<std::size_t>(x)];
  }
};

// The picture of a Windows bitmap file (BITMAPINFOHEADER and later; 1, 4, 8, 24 or 32 bits a
// pixel, uncompressed, bottom-up or top-down). An empty bitmap for anything else.
TBitmap DecodeBmp(std::string_view bytes);

// A glyph's picture for the button's state: glyph holds numGlyphs pictures side by side, the
// first for the normal state, the second for the disabled one. The colour of the whole glyph's
// bottom-left pixel becomes transparent.
TBitmap GlyphPicture(const TBitmap& glyph, int numGlyphs, bool enabled);

}  // namespace fw
