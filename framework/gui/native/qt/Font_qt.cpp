#include "framework/gui/Font.h"

#include <algorithm>

#include <QFont>

#include "framework/gui/native/qt/QtAccess.h"

namespace fw {

QFont ToQFont(const TFont& f) {
  QFont font(QString::fromUtf8(f.Name.data(), static_cast<qsizetype>(f.Name.size())));
  font.setPixelSize(std::max(1, f.Height));
  return font;
}

}  // namespace fw
