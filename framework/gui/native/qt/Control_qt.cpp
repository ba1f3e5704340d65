// The Qt side of a control's native window: a QWidget.
#include <QEvent>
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
