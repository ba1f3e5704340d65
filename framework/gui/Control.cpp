#include "framework/gui/Control.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <QEvent>
#include <QWidget>

#include "framework/core/Errors.h"

namespace fw {

// Hands the widget's own events on to its control.
class ControlEvents : public QObject {
 public:
  explicit ControlEvents(TControl* control) : FControl(control) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != FControl->Widget()) return false;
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

int MulDiv(int n, int m, int d) {
  if (d == 0) return n;
  std::int64_t num = static_cast<std::int64_t>(n) * m;
  std::int64_t den = d;
  bool negative = (num < 0) != (den < 0);
  num = std::llabs(num);
  den = std::llabs(den);
  std::int64_t q = (num + den / 2) / den;
  return static_cast<int>(negative ? -q : q);
}

TControl::TControl(TComponent* owner) : TControl(owner, std::make_unique<QWidget>()) {}

TControl::TControl(TComponent* owner, std::unique_ptr<QWidget> widget)
    : TComponent(owner), FWidget(std::move(widget)) {
  FEvents = std::make_unique<ControlEvents>(this);
  FWidget->installEventFilter(FEvents.get());
}

TControl::~TControl() {
  // Owned components first, while the widget they may sit in still exists.
  DestroyComponents();
  // Children owned elsewhere are not ours to free: take their widgets out of ours.
  for (TControl* child : FControls) {
    child->FParent = nullptr;
    child->FWidget->hide();
    child->FWidget->setParent(nullptr);
  }
  FControls.clear();
  if (FParent) FParent->Detach(this);
  FWidget->removeEventFilter(FEvents.get());
  FWidget.reset();
}

void TControl::SetParent(TControl* parent) {
  if (parent == FParent) return;
  for (TControl* p = parent; p; p = p->FParent)
    if (p == this) throw Exception("Ein Steuerelement kann nicht sein eigener Parent sein");
  TControl* old = FParent;
  if (old) old->Detach(this);
  FParent = parent;
  QRect geometry = FWidget->geometry();
  FWidget->setParent(parent ? parent->Widget() : nullptr);
  FWidget->setGeometry(geometry);
  if (parent) {
    parent->Attach(this);
    FWidget->setVisible(FVisible);
    parent->AlignControls();
  }
  if (old) old->AlignControls();
  ApplyHint();
}

TControl* TControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount()) throw EListError::IndexOutOfBounds(index);
  return FControls[static_cast<std::size_t>(index)];
}

void TControl::Attach(TControl* child) { FControls.push_back(child); }

void TControl::Detach(TControl* child) noexcept {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), child), FControls.end());
}

QRect TControl::OuterGeometry() const {
  return FWidget->isWindow() ? FWidget->frameGeometry() : FWidget->geometry();
}

int TControl::Left() const { return OuterGeometry().x(); }
int TControl::Top() const { return OuterGeometry().y(); }
int TControl::Width() const { return OuterGeometry().width(); }
int TControl::Height() const { return OuterGeometry().height(); }
int TControl::ClientWidth() const { return FWidget->contentsRect().width(); }
int TControl::ClientHeight() const { return FWidget->contentsRect().height(); }

void TControl::SetBounds(int left, int top, int width, int height) {
  // Window coordinates are 16 bits on Windows and X11 alike; far beyond, Qt's rectangles overflow.
  constexpr int kLeast = -32768, kMost = 32767;
  FWidget->setGeometry(std::clamp(left, kLeast, kMost), std::clamp(top, kLeast, kMost), std::clamp(width, 0, kMost),
                       std::clamp(height, 0, kMost));
  if (FParent && FAlign != alNone) FParent->AlignControls();
  // A hidden widget gets its resize event only when shown; lay out now.
  AlignControls();
}

void TControl::SetAlign(TAlign align) {
  if (align == FAlign) return;
  FAlign = align;
  if (FParent) FParent->AlignControls();
}

void TControl::SetVisible(bool visible) {
  FVisible = visible;
  if (FParent) {
    FWidget->setVisible(visible);
    if (FAlign != alNone) FParent->AlignControls();
  }
}

bool TControl::Enabled() const { return !FWidget->testAttribute(Qt::WA_ForceDisabled); }
void TControl::SetEnabled(bool enabled) { FWidget->setEnabled(enabled); }

void TControl::SetHint(std::string hint) {
  FHint = std::move(hint);
  ApplyHint();
}

bool TControl::ShowHint() const {
  if (FParentShowHint && FParent) return FParent->ShowHint();
  return FShowHint;
}

void TControl::SetShowHint(bool show) {
  FShowHint = show;
  FParentShowHint = false;
  ApplyHint();
}

void TControl::SetParentShowHint(bool parent) {
  if (parent && FParent) FShowHint = FParent->ShowHint();
  FParentShowHint = parent;
  ApplyHint();
}

void TControl::ApplyHint() {
  FWidget->setToolTip(ShowHint() ? QString::fromUtf8(FHint.data(), static_cast<qsizetype>(FHint.size()))
                                 : QString());
  for (TControl* child : FControls) child->ApplyHint();
}

void TControl::ChangeScale(int m, int d) {
  SetBounds(MulDiv(Left(), m, d), MulDiv(Top(), m, d), MulDiv(Width(), m, d),
            MulDiv(Height(), m, d));
  for (TControl* child : std::vector<TControl*>(FControls)) child->ChangeScale(m, d);
}

void TControl::Invalidate() { FWidget->update(); }

void TControl::AlignControls() {
  if (FAligning || FControls.empty()) return;
  FAligning = true;
  QRect r = FWidget->contentsRect();
  auto aligned = [this](TAlign a) {
    std::vector<TControl*> list;
    for (TControl* c : FControls)
      if (c->FAlign == a && c->FVisible) list.push_back(c);
    return list;
  };
  auto byTop = [](TControl* a, TControl* b) { return a->Top() < b->Top(); };
  auto byLeft = [](TControl* a, TControl* b) { return a->Left() < b->Left(); };

  auto tops = aligned(alTop);
  std::stable_sort(tops.begin(), tops.end(), byTop);
  for (TControl* c : tops) {
    int h = c->Height();
    c->SetBounds(r.left(), r.top(), r.width(), h);
    r.setTop(r.top() + h);
  }
  auto bottoms = aligned(alBottom);
  std::stable_sort(bottoms.begin(), bottoms.end(), [&](TControl* a, TControl* b) { return byTop(b, a); });
  for (TControl* c : bottoms) {
    int h = c->Height();
    c->SetBounds(r.left(), r.bottom() + 1 - h, r.width(), h);
    r.setBottom(r.bottom() - h);
  }
  auto lefts = aligned(alLeft);
  std::stable_sort(lefts.begin(), lefts.end(), byLeft);
  for (TControl* c : lefts) {
    int w = c->Width();
    c->SetBounds(r.left(), r.top(), w, std::max(0, r.height()));
    r.setLeft(r.left() + w);
  }
  auto rights = aligned(alRight);
  std::stable_sort(rights.begin(), rights.end(), [&](TControl* a, TControl* b) { return byLeft(b, a); });
  for (TControl* c : rights) {
    int w = c->Width();
    c->SetBounds(r.right() + 1 - w, r.top(), w, std::max(0, r.height()));
    r.setRight(r.right() - w);
  }
  for (TControl* c : aligned(alClient))
    c->SetBounds(r.left(), r.top(), std::max(0, r.width()), std::max(0, r.height()));
  FAligning = false;
}

}  // namespace fw
