/*
 * Turns colour values into Qt colours: system colours through the palette, others from their
 * bytes, and clNone into an invalid colour that callers must check for.
 */
#include "framework/gui/Colors.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

#include "framework/gui/native/qt/QtAccess.h"

namespace fw {

namespace {

QPalette::ColorRole SystemRole(TColor c) {
  switch (c & 0xFFu) {
    case 5:
      return QPalette::Base;
    case 8:
      return QPalette::WindowText;
    case 13:
      return QPalette::Highlight;
    case 14:
      return QPalette::HighlightedText;
    case 15:
      return QPalette::Button;
    case 16:
      return QPalette::Dark;
    case 17:
      return QPalette::PlaceholderText;
    case 18:
      return QPalette::ButtonText;
    case 20:
      return QPalette::Light;
    default:
      // A system colour without a role here shows as window text.
      return QPalette::WindowText;
  }
}

}  // namespace

QColor ColorToQColor(TColor c) {
  if (c == clNone) return QColor();
  if (IsSystemColor(c)) {
    // Without an application object, a default palette answers instead.
    QPalette palette = QGuiApplication::instance() ? QApplication::palette() : QPalette();
    if (c == clGrayText) return palette.color(QPalette::Disabled, QPalette::WindowText);
    return palette.color(QPalette::Active, SystemRole(c));
  }
  // Red is the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
  return QColor(static_cast<int>(c & 0xFFu), static_cast<int>((c >> 8) & 0xFFu),
                static_cast<int>((c >> 16) & 0xFFu));
}

}  // namespace fw
