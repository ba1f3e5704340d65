// TPageControl: pages with tabs on the system's own tab control; TTabSheet: one page, a container for
// controls.
//
// A sheet joins a page control with SetPageControl (or SetParent with the page control) and is
// shown as its last page; it leaves it with SetPageControl(nullptr) or when it is destroyed. Like
// every component a sheet is freed by its owner, not by its page control.
//
// ActivePage is the page shown (nullptr only while there is none); the first page that joins
// becomes active. SetActivePageIndex with an index that names no page leaves the active page as
// it was; Pages with such an index raises EListError ("Listenindex überschreitet das Maximum (%d)").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/gui/Control.h"

namespace fw {

class TPageControl;
class TNativeTabs;

class TTabSheet : public TControl {
 public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;

  std::string Caption() const noexcept { return FCaption; }
  void SetCaption(std::string caption);

  TPageControl* PageControl() const noexcept { return FPageControl; }
  void SetPageControl(TPageControl* pageControl);
  void SetParent(TControl* parent) override;

  // The sheet's index among its page control's pages, -1 without one.
  int PageIndex() const;

 private:
  std::string FCaption;
  TPageControl* FPageControl = nullptr;
};

class TPageControl : public TControl {
 public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;

  int PageCount() const;
  TTabSheet* Pages(int index) const;

  TTabSheet* ActivePage() const;
  // A sheet of another page control (or nullptr) changes nothing.
  void SetActivePage(TTabSheet* page);
  // -1 while there is no page.
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);

 private:
  friend class TTabSheet;
  friend class PageControlEvents;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);

  std::unique_ptr<TNativeTabs> FTabs;  // the system's tabs (native/NativePageControl.h)
  std::vector<TTabSheet*> FPages;      // in tab order
  int FActive = -1;                    // the page shown, -1 while there is none
};

}  // namespace fw
