/*
 * Draws a push button with a face in the control's own colour, and converts glyphs between Qt's
 * images and TBitmap. QPushButton still handles pressing, focus and clicks; only the painting is
 * replaced. Each paint asks the owner for colour, caption, layout and glyph, so the widget has no
 * copies to keep in step.
 */
#include "framework/gui/ButtonWithColor.h"

#include <algorithm>

#include <QPainter>
#include <QPushButton>
#include <QStyleOptionFocusRect>

#include "framework/core/Errors.h"
#include "framework/gui/Application.h"
#include "framework/gui/native/qt/FrameworkResources.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace fw {

namespace {

QString FromUtf8(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Paints itself entirely, so the face colour is the same under every style.
class ColorButton : public QPushButton {
 public:
  explicit ColorButton(TBitBtnWithColor* owner) : FOwner(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QRect r = rect();
    QColor face = ColorToQColor(FOwner->Color());
    // ColorToQColor returns an invalid colour for clNone; the palette's button colour then takes
    // its place.
    if (!face.isValid()) face = palette().color(QPalette::Button);
    bool down = isDown();
    p.fillRect(r, face);
    // A two-pixel bevel: light above and left, dark below and right (swapped while pressed).
    QColor light = face.lighter(150), dark = face.darker(200), mid = face.darker(130);
    QColor topLeft = down ? dark : light, bottomRight = down ? light : dark;
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn after the top and left edges, so the two shared corners, bottom left and top right,
    // take this colour.
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(down ? mid : mid);
    p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
    p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);

    const QString caption = FromUtf8(FOwner->Caption());
    const int textWidth = caption.isEmpty() ? 0 : fontMetrics().horizontalAdvance(caption);
    // The owner places the parts, but the text width is measured here with the widget's font. An
    // empty glyph or text rectangle leaves that part out.
    const TBitBtnWithColor::TFaceLayout layout = FOwner->FaceLayout(FromQRect(r), down, textWidth);
    if (!layout.Glyph.Empty())
      p.drawImage(QPoint(layout.Glyph.Left, layout.Glyph.Top), ToQImage(FOwner->CurrentGlyph()));
    if (!layout.Text.Empty()) {
      p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                               QPalette::ButtonText));
      p.drawText(ToQRect(layout.Text), Qt::AlignVCenter | Qt::AlignLeft, caption);
    }
    if (hasFocus()) {
      QStyleOptionFocusRect option;
      option.initFrom(this);
      option.rect = ToQRect(layout.Focus);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
  }

 private:
  TBitBtnWithColor* FOwner;
};

}  // namespace

TBitBtnWithColor::TBitBtnWithColor(TComponent* owner)
    : TControl(owner, QtNative(std::make_unique<ColorButton>(this))) {
  // OnClick is read at the click, so a handler set later is the one called.
  QObject::connect(ButtonWidget(*this), &QPushButton::clicked, ButtonWidget(*this),
                   [this] { Application->RaiseEvent(OnClick, this); });
}

void TBitBtnWithColor::LoadGlyph(std::string_view path) {
  // Must come before the image is read: a path into the framework's embedded resources is found
  // only once they are registered. An unreadable image throws before SetGlyph, so the present
  // glyph stays.
  EnsureFrameworkResources();
  QImage image(FromUtf8(path));
  if (image.isNull()) throw EFOpenError::CannotOpen(path, "Kein lesbares Bild");
  SetGlyph(FromQImage(image));
}

QImage ToQImage(const TBitmap& bitmap) {
  if (bitmap.Empty()) return {};
  QImage image(bitmap.Width, bitmap.Height, QImage::Format_ARGB32);
  for (int y = 0; y < bitmap.Height; ++y) {
    // ARGB32 holds one QRgb per pixel, so a bitmap's pixel values must have that same layout,
    // alpha in the top byte.
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.Width; ++x) line[x] = bitmap.Pixel(x, y);
  }
  return image;
}

TBitmap FromQImage(const QImage& image) {
  if (image.isNull()) return {};
  // The source may have another format, such as one byte per pixel, which the QRgb reads below
  // would misread.
  QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  TBitmap bitmap;
  bitmap.Width = argb.width();
  bitmap.Height = argb.height();
  bitmap.Pixels.reserve(static_cast<std::size_t>(bitmap.Width) *
                        static_cast<std::size_t>(bitmap.Height));
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    // Pixels are stored row by row from the top: at a width of 16, the pixel at x = 3, y = 2 has
    // index 2 * 16 + 3 = 35.
    for (int x = 0; x < argb.width(); ++x) bitmap.Pixels.push_back(line[x]);
  }
  return bitmap;
}

}  // namespace fw
