#include "framework/gui/Bitmap.h"

#include <cstddef>

namespace fw {

namespace {

std::uint32_t Le(std::string_view b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

}  // namespace

TBitmap DecodeBmp(std::string_view b) {
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return {};
  const std::uint32_t dataAt = Le(b, 10, 4);
  const std::uint32_t headerSize = Le(b, 14, 4);
  if (headerSize < 40 || 14 + std::size_t{headerSize} > b.size()) return {};
  const auto width = static_cast<std::int32_t>(Le(b, 18, 4));
  const auto rawHeight = static_cast<std::int32_t>(Le(b, 22, 4));
  const std::uint32_t bits = Le(b, 28, 2);
  const std::uint32_t compression = Le(b, 30, 4);
  std::uint32_t colours = Le(b, 46, 4);
  const bool topDown = rawHeight < 0;
  const std::int64_t height = topDown ? -std::int64_t{rawHeight} : rawHeight;
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return {};
  if (compression != 0 && !(compression == 3 && bits == 32)) return {};
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return {};
  std::vector<std::uint32_t> palette;
  if (bits <= 8) {
    if (colours == 0 || colours > (1u << bits)) colours = 1u << bits;
    const std::size_t at = 14 + std::size_t{headerSize};
    if (at + std::size_t{colours} * 4 > b.size()) return {};
    for (std::uint32_t i = 0; i < colours; ++i)
      palette.push_back(0xFF000000u | (Le(b, at + std::size_t{i} * 4, 4) & 0xFFFFFFu));
  }
  const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  if (std::size_t{dataAt} + stride * static_cast<std::size_t>(height) > b.size()) return {};
  TBitmap out;
  out.Width = width;
  out.Height = static_cast<int>(height);
  out.Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::int64_t y = 0; y < height; ++y) {
    const std::size_t row =
        dataAt + stride * static_cast<std::size_t>(topDown ? y : height - 1 - y);
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint32_t pixel;
      if (bits <= 8) {
        const std::size_t bit = static_cast<std::size_t>(x) * bits;
        const auto byte = static_cast<unsigned char>(b[row + bit / 8]);
        const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        pixel = index < palette.size() ? palette[index] : 0xFF000000u;
      } else {
        pixel =
            0xFF000000u | (Le(b, row + static_cast<std::size_t>(x) * (bits / 8), 3) & 0xFFFFFFu);
      }
      out.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)] = pixel;
    }
  }
  return out;
}

TBitmap GlyphPicture(const TBitmap& glyph, int numGlyphs, bool enabled) {
  if (glyph.Empty() || numGlyphs < 1) return {};
  const int width = glyph.Width / numGlyphs;
  const int index = (!enabled && numGlyphs >= 2) ? 1 : 0;
  const std::uint32_t transparent = glyph.Pixel(0, glyph.Height - 1) & 0xFFFFFFu;
  TBitmap picture;
  picture.Width = width;
  picture.Height = glyph.Height;
  picture.Pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(glyph.Height));
  for (int y = 0; y < glyph.Height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = glyph.Pixel(index * width + x, y);
      picture.Pixels.push_back((p & 0xFFFFFFu) == transparent ? 0u : p);
    }
  return picture;
}

}  // namespace fw
