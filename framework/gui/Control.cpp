// What every control does the same on every system: its children, docking, hints and scaling.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/core/Errors.h"
#include "framework/gui/Control.h"

namespace fw {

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

void TControl::ChangeScale(int m, int d) {
  SetBounds(MulDiv(Left(), m, d), MulDiv(Top(), m, d), MulDiv(Width(), m, d),
            MulDiv(Height(), m, d));
  for (TControl* child : std::vector<TControl*>(FControls)) child->ChangeScale(m, d);
}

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
  std::stable_sort(tops.begin(), tops.end(), byTop);
  for (TControl* c : tops) {
    int h = c->Height();
    c->SetBounds(left, top, right - left, h);
    top += h;
  }
  auto bottoms = aligned(alBottom);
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
  for (TControl* c : aligned(alClient))
    c->SetBounds(left, top, std::max(0, right - left), std::max(0, bottom - top));
  FAligning = false;
}

int TControl::ClientWidth() const { return ClientRect().Width; }
int TControl::ClientHeight() const { return ClientRect().Height; }

}  // namespace fw
