#include "framework/gui/ShownText.h"

namespace fw {

QString ShownText(std::string_view utf8, std::size_t maxBytes) {
  if (utf8.size() <= maxBytes)
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  std::size_t cut = maxBytes;
  // Back off to the start of the character that the cut would split.
  while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
  QString shown = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(cut));
  shown += QChar(0x2026);
  return shown;
}

}  // namespace fw
