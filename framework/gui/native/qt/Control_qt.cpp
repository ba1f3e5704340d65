// The Qt side of a control's native window: a QWidget.
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

#include "framework/gui/Control.h"
#include "framework/gui/native/NativeWindow.h"
#include "framework/gui/native/qt/QtAccess.h"
#include "framework/gui/native/qt/QtText.h"

namespace fw {

namespace {

// Hands the widget's own events on to its control.
class WidgetEvents : public QObject {
 public:
  explicit WidgetEvents(TNativeControl* native) : FNative(native) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != FNative->get() || !FNative->Control) return false;
    switch (event->type()) {
      case QEvent::Resize:
        ControlEvents::Resized(*FNative->Control);
        break;
      case QEvent::FontChange:
        ControlEvents::FontChanged(*FNative->Control);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  TNativeControl* FNative;
};

}  // namespace

TNativeControl::TNativeControl(std::unique_ptr<QWidget> widget)
    : FEvents(std::make_unique<WidgetEvents>(this)), FWidget(std::move(widget)) {
  FWidget->installEventFilter(FEvents.get());
}

TNativeControl::~TNativeControl() {
  if (FWidget) FWidget->removeEventFilter(FEvents.get());
  FWidget.reset();
}

void TNativeControl::SetParentWindow(TNativeWindow* parent) {
  QRect geometry = FWidget->geometry();
  FWidget->setParent(parent ? static_cast<TNativeControl*>(parent)->get() : nullptr);
  FWidget->setGeometry(geometry);
}

TRect TNativeControl::Geometry() const {
  return FromQRect(FWidget->isWindow() ? FWidget->frameGeometry() : FWidget->geometry());
}

TRect TNativeControl::ClientRect() const { return FromQRect(FWidget->contentsRect()); }

void TNativeControl::SetGeometry(const TRect& bounds) { FWidget->setGeometry(ToQRect(bounds)); }

// Where each kind of widget keeps the text it shows; a widget that paints its own (the colour
// button) keeps it as its accessible name.
std::string TNativeControl::Text() const {
  QWidget* w = FWidget.get();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return FromQString(edit->text());
  if (auto* box = qobject_cast<QCheckBox*>(w)) return FromQString(box->text());
  if (auto* label = qobject_cast<QLabel*>(w)) return FromQString(label->text());
  if (auto* group = qobject_cast<QGroupBox*>(w)) return FromQString(group->title());
  if (w->isWindow()) return FromQString(w->windowTitle());
  return FromQString(w->accessibleName());
}

void TNativeControl::SetText(std::string_view text) {
  QWidget* w = FWidget.get();
  const QString s = ToQString(text);
  if (auto* edit = qobject_cast<QLineEdit*>(w))
    edit->setText(s);
  else if (auto* box = qobject_cast<QCheckBox*>(w))
    box->setText(s);
  else if (auto* label = qobject_cast<QLabel*>(w))
    label->setText(s);
  else if (auto* group = qobject_cast<QGroupBox*>(w))
    group->setTitle(s);
  else if (w->isWindow())
    w->setWindowTitle(s);
  else
    w->setAccessibleName(s);
}

TRect TNativeControl::TextBounds() const {
  const QSize size = FWidget->sizeHint();
  return TRect{0, 0, size.width(), size.height()};
}

void TNativeControl::SetBackground(TColor color) {
  FWidget->setAutoFillBackground(color != clNone);
  QPalette palette = FWidget->palette();
  palette.setColor(QPalette::Window, ColorToQColor(color));
  FWidget->setPalette(palette);
}

// Qt passes the font and the palette's text colours on to the widgets inside by itself.
void TNativeControl::SetFont(const TFont& font) {
  FWidget->setFont(ToQFont(font));
  QPalette palette = FWidget->palette();
  const QColor text = ColorToQColor(font.Color);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::ButtonText, text);
  FWidget->setPalette(palette);
}

void TNativeControl::SetShown(bool shown) { FWidget->setVisible(shown); }

bool TNativeControl::IsEnabled() const { return !FWidget->testAttribute(Qt::WA_ForceDisabled); }

void TNativeControl::SetEnabled(bool enabled) { FWidget->setEnabled(enabled); }

void TNativeControl::SetToolTip(std::string_view text) { FWidget->setToolTip(ToQString(text)); }

void TNativeControl::Invalidate() { FWidget->update(); }

TNativeControl& TControl::Widget() const noexcept { return static_cast<TNativeControl&>(Native()); }

std::unique_ptr<TNativeWindow> CreatePlainWindow() {
  return std::make_unique<TNativeControl>(std::make_unique<QWidget>());
}

}  // namespace fw
