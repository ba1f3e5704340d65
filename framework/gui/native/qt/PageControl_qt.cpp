#include "framework/gui/PageControl.h"

#include <QTabWidget>

#include "framework/core/Errors.h"
#include "framework/gui/native/qt/QtText.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace fw {

TTabSheet::TTabSheet(TComponent* owner) : TControl(owner) {}

TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::SetCaption(std::string caption) {
  FCaption = std::move(caption);
  if (FPageControl) {
    QTabWidget* tabs = TabWidget(*FPageControl);
    tabs->setTabText(tabs->indexOf(Widget()), ToQString(FCaption));
  }
}

int TTabSheet::PageIndex() const {
  return FPageControl ? TabWidget(*FPageControl)->indexOf(Widget()) : -1;
}

TPageControl::TPageControl(TComponent* owner)
    : TControl(owner, QtNative(std::make_unique<QTabWidget>())) {}

TPageControl::~TPageControl() {
  // Sheets owned elsewhere outlive us: take them out while the tab widget still exists.
  for (int i = PageCount() - 1; i >= 0; --i) Pages(i)->SetPageControl(nullptr);
}

int TPageControl::PageCount() const { return TabWidget(*this)->count(); }

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= PageCount()) throw EListError::IndexOutOfBounds(index);
  QWidget* page = TabWidget(*this)->widget(index);
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* sheet = dynamic_cast<TTabSheet*>(Controls(i)); sheet && sheet->Widget() == page)
      return sheet;
  throw EListError::IndexOutOfBounds(index);
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->PageControl() == this) TabWidget(*this)->setCurrentWidget(page->Widget());
}

int TPageControl::ActivePageIndex() const { return TabWidget(*this)->currentIndex(); }

void TPageControl::SetActivePageIndex(int index) {
  if (index >= 0 && index < PageCount()) TabWidget(*this)->setCurrentIndex(index);
}

void TPageControl::InsertPage(TTabSheet* page) {
  TabWidget(*this)->addTab(page->Widget(), ToQString(page->Caption()));
}

void TPageControl::RemovePage(TTabSheet* page) {
  int i = TabWidget(*this)->indexOf(page->Widget());
  if (i >= 0) TabWidget(*this)->removeTab(i);
}

}  // namespace fw
