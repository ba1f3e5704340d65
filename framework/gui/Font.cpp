#include "framework/gui/Font.h"

#include <algorithm>

#include <QFont>

namespace fw {

QFont TFont::ToQFont() const {
  QFont font(QString::fromUtf8(Name.data(), static_cast<qsizetype>(Name.size())));
  font.setPixelSize(std::max(1, Height));
  return font;
}

}  // namespace fw
