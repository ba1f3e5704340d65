#include "framework/gui/PageControl.h"

// What a tab sheet does alike on every system: it belongs to at most one page control, which
// a new parent that is one becomes.

namespace fw {

void TTabSheet::SetPageControl(TPageControl* pageControl) {
  if (pageControl == FPageControl) return;
  if (FPageControl) FPageControl->RemovePage(this);
  FPageControl = nullptr;
  TControl::SetParent(pageControl);
  FPageControl = pageControl;
  if (FPageControl) FPageControl->InsertPage(this);
}

void TTabSheet::SetParent(TControl* parent) {
  if (auto* pages = dynamic_cast<TPageControl*>(parent)) {
    SetPageControl(pages);
    return;
  }
  SetPageControl(nullptr);
  TControl::SetParent(parent);
}

TTabSheet* TPageControl::ActivePage() const {
  int i = ActivePageIndex();
  return i >= 0 ? Pages(i) : nullptr;
}

}  // namespace fw
