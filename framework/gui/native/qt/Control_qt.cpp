#include "framework/gui/Control.h"

#include <algorithm>

#include <QEvent>
#include <QWidget>

#include "framework/core/Errors.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace fw {

// Hands the widget's own events on to its control.
class ControlEvents : public QObject {
 public:
  explicit ControlEvents(TControl* control) : FControl(control) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != FControl->Widget().get()) return false;
    switch (event->type()) {
      case QEvent::Resize:
        FControl->AlignControls();
        FControl->Resized();
        break;
      case QEvent::FontChange:
        FControl->FontChanged();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  TControl* FControl;
};

TControl::TControl(TComponent* owner) : TControl(owner, QtNative(std::make_unique<QWidget>())) {}

TControl::TControl(TComponent* owner, std::unique_ptr<TNativeControl> widget)
    : TComponent(owner), FWidget(std::move(widget)) {
  FEvents = std::make_unique<ControlEvents>(this);
  Widget()->installEventFilter(FEvents.get());
}

TControl::~TControl() {
  // Owned components first, while the widget they may sit in still exists.
  DestroyComponents();
  // Children owned elsewhere are not ours to free: take their widgets out of ours.
  for (TControl* child : FControls) {
    child->FParent = nullptr;
    child->Widget()->hide();
    child->Widget()->setParent(nullptr);
  }
  FControls.clear();
  if (FParent) FParent->Detach(this);
  Widget()->removeEventFilter(FEvents.get());
  FWidget.reset();
}

void TControl::SetParent(TControl* parent) {
  if (parent == FParent) return;
  for (TControl* p = parent; p; p = p->FParent)
    if (p == this) throw Exception("Ein Steuerelement kann nicht sein eigener Parent sein");
  TControl* old = FParent;
  if (old) old->Detach(this);
  FParent = parent;
  QRect geometry = Widget()->geometry();
  Widget()->setParent(parent ? parent->Widget().get() : nullptr);
  Widget()->setGeometry(geometry);
  if (parent) {
    parent->Attach(this);
    Widget()->setVisible(FVisible);
    parent->AlignControls();
  }
  if (old) old->AlignControls();
  ApplyHint();
}

TRect TControl::OuterGeometry() const {
  return FromQRect(Widget()->isWindow() ? Widget()->frameGeometry() : Widget()->geometry());
}

TRect TControl::ClientRect() const { return FromQRect(Widget()->contentsRect()); }

void TControl::SetBounds(int left, int top, int width, int height) {
  // Window coordinates are 16 bits on Windows and X11 alike; far beyond, Qt's rectangles overflow.
  constexpr int kLeast = -32768, kMost = 32767;
  Widget()->setGeometry(std::clamp(left, kLeast, kMost), std::clamp(top, kLeast, kMost),
                        std::clamp(width, 0, kMost), std::clamp(height, 0, kMost));
  if (FParent && FAlign != alNone) FParent->AlignControls();
  // A hidden widget gets its resize event only when shown; lay out now.
  AlignControls();
}

void TControl::SetVisible(bool visible) {
  FVisible = visible;
  if (FParent) {
    Widget()->setVisible(visible);
    if (FAlign != alNone) FParent->AlignControls();
  }
}

bool TControl::Enabled() const { return !Widget()->testAttribute(Qt::WA_ForceDisabled); }
void TControl::SetEnabled(bool enabled) { Widget()->setEnabled(enabled); }

void TControl::ApplyHint() {
  Widget()->setToolTip(ShowHint()
                           ? QString::fromUtf8(FHint.data(), static_cast<qsizetype>(FHint.size()))
                           : QString());
  for (TControl* child : FControls) child->ApplyHint();
}

void TControl::Invalidate() { Widget()->update(); }

}  // namespace fw
