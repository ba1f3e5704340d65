// TControl: a control's parent and children, bounds and their limits, visibility, docking, hints
// and scaling, the same on every system; its native window (native/NativeWindow.h) does what only
// the system can.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/core/Errors.h"
#include "framework/gui/Control.h"
#include "framework/gui/native/NativeWindow.h"

namespace fw {

// Docked children are laid out before the control's own Resized() runs, so an override finds them
// at their new bounds.
void ControlEvents::Resized(TControl& control) {
  control.AlignControls();
  control.Resized();
}

void ControlEvents::FontChanged(TControl& control) { control.FontChanged(); }

int MulDiv(int n, int m, int d) {
  if (d == 0) return n;
  // Widened to 64 bits first, because the product of two ints can exceed an int.
  std::int64_t num = static_cast<std::int64_t>(n) * m;
  std::int64_t den = d;
  bool negative = (num < 0) != (den < 0);
  num = std::llabs(num);
  den = std::llabs(den);
  // Adding half the divisor to the magnitudes before the truncating division does the rounding: 5
  // * 1 / 2 gives (5 + 1) / 2 = 3, and -5 gives -3 because the sign is put back last.
  std::int64_t q = (num + den / 2) / den;
  return static_cast<int>(negative ? -q : q);
}

TControl::TControl(TComponent* owner) : TControl(owner, CreatePlainWindow()) {}

TControl::TControl(TComponent* owner, std::unique_ptr<TNativeWindow> widget)
    : TComponent(owner), FWidget(std::move(widget)) {
  FWidget->Control = this;
}

TControl::~TControl() {
  // Owned components first, while the window they may sit in still exists.
  DestroyComponents();
  // Children owned elsewhere are not ours to free: take their windows out of ours.
  for (TControl* child : FControls) {
    // Owned children have already detached themselves in their own destructors. The rest may
    // outlive this control, and a stale FParent would make their destructors call Detach on a dead
    // object.
    child->FParent = nullptr;
    child->Native().SetParentWindow(nullptr);
  }
  FControls.clear();
  if (FParent) FParent->Detach(this);
  // FWidget is declared before the other private members, so left alone it would go after them;
  // the reset destroys the window while they still exist.
  FWidget.reset();
}

void TControl::SetParent(TControl* parent) {
  if (parent == FParent) return;
  // Walks up from the new parent. Meeting this control means the parent is itself or one of its
  // descendants, and the throw comes before anything has changed.
  for (TControl* p = parent; p; p = p->FParent)
    if (p == this) throw Exception("Ein Steuerelement kann nicht sein eigener Parent sein");
  TControl* old = FParent;
  if (old) old->Detach(this);
  FParent = parent;
  Native().SetParentWindow(parent ? &parent->Native() : nullptr);
  if (parent) {
    parent->Attach(this);
    Native().TakeParentFont();
    // SetVisible without a parent only records the flag, so it reaches the window here.
    Native().SetShown(FVisible);
    parent->AlignControls();
  }
  // The old parent lays out last, when this control is off its list and the room it took is free.
  if (old) old->AlignControls();
  // With ParentShowHint the answer can differ under the new parent.
  ApplyHint();
}

TRect TControl::OuterGeometry() const { return Native().Geometry(); }

TRect TControl::ClientRect() const { return Native().ClientRect(); }

void TControl::SetBounds(int left, int top, int width, int height) {
  // Window coordinates are 16 bits on Windows and X11 alike; far beyond, Qt's rectangles overflow.
  constexpr int kLeast = -32768, kMost = 32767;
  Native().SetGeometry(TRect{std::clamp(left, kLeast, kMost), std::clamp(top, kLeast, kMost),
                             std::clamp(width, 0, kMost), std::clamp(height, 0, kMost)});
  // A docked control keeps only part of what was asked: an alTop one keeps its height, while the
  // parent resets its position and width. When the parent's own layout made this call, FAligning
  // ends the nested one at once.
  if (FParent && FAlign != alNone) FParent->AlignControls();
  // A hidden window gets its resize event only when shown; lay out now.
  AlignControls();
}

void TControl::SetVisible(bool visible) {
  FVisible = visible;
  if (FParent) {
    Native().SetShown(visible);
    if (FAlign != alNone) FParent->AlignControls();
  }
}

bool TControl::Enabled() const { return Native().IsEnabled(); }
void TControl::SetEnabled(bool enabled) { Native().SetEnabled(enabled); }

void TControl::ApplyHint() {
  Native().SetToolTip(ShowHint() ? std::string_view(FHint) : std::string_view());
  for (TControl* child : FControls) child->ApplyHint();
}

void TControl::Invalidate() { Native().Invalidate(); }

TControl* TControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount()) throw EListError::IndexOutOfBounds(index);
  return FControls[static_cast<std::size_t>(index)];
}

void TControl::Attach(TControl* child) { FControls.push_back(child); }

void TControl::Detach(TControl* child) noexcept {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), child), FControls.end());
}

int TControl::Left() const { return OuterGeometry().Left; }
int TControl::Top() const { return OuterGeometry().Top; }
int TControl::Width() const { return OuterGeometry().Width; }
int TControl::Height() const { return OuterGeometry().Height; }

void TControl::SetAlign(TAlign align) {
  if (align == FAlign) return;
  FAlign = align;
  if (FParent) FParent->AlignControls();
}

void TControl::SetHint(std::string hint) {
  FHint = std::move(hint);
  ApplyHint();
}

// Climbs until a control has its own setting or no parent; that one's FShowHint decides.
bool TControl::ShowHint() const {
  if (FParentShowHint && FParent) return FParent->ShowHint();
  return FShowHint;
}

void TControl::SetShowHint(bool show) {
  FShowHint = show;
  FParentShowHint = false;
  ApplyHint();
}

void TControl::ChangeScale(int m, int d) {
  SetBounds(MulDiv(Left(), m, d), MulDiv(Top(), m, d), MulDiv(Width(), m, d),
            MulDiv(Height(), m, d));
  // Iterates over a copy, so an override that changes FControls can't upset the loop.
  for (TControl* child : std::vector<TControl*>(FControls)) child->ChangeScale(m, d);
}

// Each docking group cuts its strip off the area left for the next. In a 200 x 100 client area, an
// alTop of height 20, an alBottom of 10 and an alLeft of width 50 leave alClient 150 x 70 at (50,
// 20).
void TControl::AlignControls() {
  if (FAligning || FControls.empty()) return;
  FAligning = true;
  // The area left, as edges: [left, right) x [top, bottom).
  const TRect client = ClientRect();
  int left = client.Left, top = client.Top, right = client.Right(), bottom = client.Bottom();
  auto aligned = [this](TAlign a) {
    std::vector<TControl*> list;
    for (TControl* c : FControls)
      if (c->FAlign == a && c->FVisible) list.push_back(c);
    return list;
  };
  auto byTop = [](TControl* a, TControl* b) { return a->Top() < b->Top(); };
  auto byLeft = [](TControl* a, TControl* b) { return a->Left() < b->Left(); };

  auto tops = aligned(alTop);
  // Current position sets the stacking order; the stable sort leaves ties in the order the
  // controls were put in.
  std::stable_sort(tops.begin(), tops.end(), byTop);
  for (TControl* c : tops) {
    int h = c->Height();
    c->SetBounds(left, top, right - left, h);
    top += h;
  }
  auto bottoms = aligned(alBottom);
  // Swapped arguments put the lowest control first, so it gets the outer edge.
  std::stable_sort(bottoms.begin(), bottoms.end(),
                   [&](TControl* a, TControl* b) { return byTop(b, a); });
  for (TControl* c : bottoms) {
    int h = c->Height();
    c->SetBounds(left, bottom - h, right - left, h);
    bottom -= h;
  }
  auto lefts = aligned(alLeft);
  std::stable_sort(lefts.begin(), lefts.end(), byLeft);
  for (TControl* c : lefts) {
    int w = c->Width();
    // Top and bottom strips may together exceed the client height, so the rest is held at 0.
    c->SetBounds(left, top, w, std::max(0, bottom - top));
    left += w;
  }
  auto rights = aligned(alRight);
  std::stable_sort(rights.begin(), rights.end(),
                   [&](TControl* a, TControl* b) { return byLeft(b, a); });
  for (TControl* c : rights) {
    int w = c->Width();
    c->SetBounds(right - w, top, w, std::max(0, bottom - top));
    right -= w;
  }
  // Several alClient controls all get this same rectangle and overlap.
  for (TControl* c : aligned(alClient))
    c->SetBounds(left, top, std::max(0, right - left), std::max(0, bottom - top));
  FAligning = false;
}

int TControl::ClientWidth() const { return ClientRect().Width; }
int TControl::ClientHeight() const { return ClientRect().Height; }

}  // namespace fw
