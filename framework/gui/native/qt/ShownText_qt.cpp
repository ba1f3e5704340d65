/*
 * Turns UTF-8 into a QString for display, decoding only the part before the cut, so a long text's
 * tail costs nothing.
 */
#include "framework/gui/native/qt/ShownText.h"

#include "framework/core/Utf8Cut.h"

namespace fw {

QString ShownText(std::string_view utf8, std::size_t maxBytes) {
  if (utf8.size() <= maxBytes)
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  const std::size_t cut = Utf8CutAt(utf8, maxBytes);
  QString shown = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(cut));
  shown += QChar(0x2026);
  return shown;
}

}  // namespace fw
