// What a page control asks of its system beyond a window: a tab for each page with its caption,
// the page shown with its tab chosen, and word when the user chose another tab. The page control
// keeps its pages and the active one itself and holds the rules for them (PageControl.cpp); the
// system only shows them (native/qt/PageControl_qt.cpp, native/win32/PageControl_win.cpp).
#pragma once

#include <memory>
#include <string>

namespace fw {

class TPageControl;
class TTabSheet;

class TNativeTabs {
 public:
  // Reports nothing more to the page control.
  virtual ~TNativeTabs() = default;

  // A tab for sheet comes in at index (0 <= index <= count); the tab at index goes. Which page
  // is shown afterwards is the page control's to say (ShowPage).
  virtual void InsertTab(int index, TTabSheet& sheet, const std::string& caption) = 0;
  virtual void RemoveTab(int index) = 0;
  virtual void SetTabText(int index, const std::string& caption) = 0;
  // Shows page index (the page control's Pages(index)) with its tab chosen, or (-1) none.
  virtual void ShowPage(int index) = 0;
};

// The tabs of a page control's window (the window exists).
std::unique_ptr<TNativeTabs> CreateTabs(TPageControl& pages);

// What the system's tabs report back to their page control.
class PageControlEvents {
 public:
  // The user chose the tab at index.
  static void TabChosen(TPageControl& pages, int index);
};

}  // namespace fw
