#include "framework/gui/PageControl.h"

#include <QTabWidget>

#include "framework/core/Errors.h"
#include "framework/gui/QtText.h"

namespace fw {

TTabSheet::TTabSheet(TComponent* owner) : TControl(owner) {}

TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::SetCaption(std::string caption) {
  FCaption = std::move(caption);
  if (FPageControl) {
    QTabWidget* tabs = FPageControl->TabWidget();
    tabs->setTabText(tabs->indexOf(Widget()), ToQString(FCaption));
  }
}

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
  return FPageControl ? FPageControl->TabWidget()->indexOf(Widget()) : -1;
}

TPageControl::TPageControl(TComponent* owner) : TControl(owner, std::make_unique<QTabWidget>()) {}

TPageControl::~TPageControl() {
  // Sheets owned elsewhere outlive us: take them out while the tab widget still exists.
  for (int i = PageCount() - 1; i >= 0; --i) Pages(i)->SetPageControl(nullptr);
}

QTabWidget* TPageControl::TabWidget() const { return static_cast<QTabWidget*>(Widget()); }

int TPageControl::PageCount() const { return TabWidget()->count(); }

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= PageCount()) throw EListError::IndexOutOfBounds(index);
  QWidget* page = TabWidget()->widget(index);
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* sheet = dynamic_cast<TTabSheet*>(Controls(i)); sheet && sheet->Widget() == page) return sheet;
  throw EListError::IndexOutOfBounds(index);
}

TTabSheet* TPageControl::ActivePage() const {
  int i = ActivePageIndex();
  return i >= 0 ? Pages(i) : nullptr;
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->PageControl() == this) TabWidget()->setCurrentWidget(page->Widget());
}

int TPageControl::ActivePageIndex() const { return TabWidget()->currentIndex(); }

void TPageControl::SetActivePageIndex(int index) {
  if (index >= 0 && index < PageCount()) TabWidget()->setCurrentIndex(index);
}

void TPageControl::InsertPage(TTabSheet* page) {
  TabWidget()->addTab(page->Widget(), ToQString(page->Caption()));
}

void TPageControl::RemovePage(TTabSheet* page) {
  int i = TabWidget()->indexOf(page->Widget());
  if (i >= 0) TabWidget()->removeTab(i);
}

}  // namespace fw
