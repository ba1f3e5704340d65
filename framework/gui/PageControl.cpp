// TPageControl and TTabSheet: the pages, their order, the active page and the rules for them, the
// same on every system; the system's tabs show them (native/NativePageControl.h).
#include "framework/gui/PageControl.h"

#include <algorithm>

#include "framework/core/Errors.h"
#include "framework/gui/native/NativePageControl.h"

namespace fw {

TTabSheet::TTabSheet(TComponent* owner) : TControl(owner) {}

TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::SetCaption(std::string caption) {
  FCaption = std::move(caption);
  if (FPageControl) FPageControl->FTabs->SetTabText(PageIndex(), FCaption);
}

// A sheet belongs to at most one page control, which a new parent that is one becomes.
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

int TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  const auto& pages = FPageControl->FPages;
  const auto it = std::find(pages.begin(), pages.end(), this);
  return it != pages.end() ? static_cast<int>(it - pages.begin()) : -1;
}

TPageControl::~TPageControl() {
  // Sheets owned elsewhere outlive us: take them out while the tabs still exist.
  for (int i = PageCount() - 1; i >= 0; --i) Pages(i)->SetPageControl(nullptr);
  FTabs.reset();
}

int TPageControl::PageCount() const { return static_cast<int>(FPages.size()); }

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= PageCount()) throw EListError::IndexOutOfBounds(index);
  return FPages[static_cast<std::size_t>(index)];
}

TTabSheet* TPageControl::ActivePage() const { return FActive >= 0 ? Pages(FActive) : nullptr; }

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->PageControl() == this) SetActivePageIndex(page->PageIndex());
}

int TPageControl::ActivePageIndex() const { return FActive; }

void TPageControl::SetActivePageIndex(int index) {
  if (index < 0 || index >= PageCount()) return;
  FActive = index;
  FTabs->ShowPage(FActive);
}

// A new sheet is the last page; the first one becomes active.
void TPageControl::InsertPage(TTabSheet* page) {
  const int index = PageCount();
  FPages.push_back(page);
  FTabs->InsertTab(index, *page, page->Caption());
  if (FActive < 0) FActive = 0;
  FTabs->ShowPage(FActive);
}

// When the active page goes, the one after it becomes active, or the one before it at the end.
void TPageControl::RemovePage(TTabSheet* page) {
  const int i = page->PageIndex();
  if (i < 0) return;
  FPages.erase(FPages.begin() + i);
  FTabs->RemoveTab(i);
  const int n = PageCount();
  if (n == 0)
    FActive = -1;
  else if (FActive > i || FActive == n)
    --FActive;
  FTabs->ShowPage(FActive);
}

void PageControlEvents::TabChosen(TPageControl& pages, int index) {
  if (index < 0 || index >= pages.PageCount()) return;
  pages.FActive = index;
  pages.FTabs->ShowPage(index);
}

}  // namespace fw
