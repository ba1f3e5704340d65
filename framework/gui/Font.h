// A form's font, used by every control on it.
#pragma once

#include <string>

#include "framework/gui/Colors.h"

namespace fw {

using TFontCharset = unsigned char;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;

struct TFont {
  std::string Name = "Tahoma";
  int Height = 13;  // character height in pixels
  TFontCharset Charset = DEFAULT_CHARSET;
  TColor Color = clWindowText;
};

}  // namespace fw
