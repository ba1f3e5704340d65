// The Windows side of a page control: a tab control (WC_TABCONTROL) with a tab for each page. The
// active sheet fills the tab control's display area and the others are hidden; the user's choice
// of a tab reaches the page control as TCN_SELCHANGE.
#include "framework/gui/PageControl.h"

#include "framework/gui/native/NativePageControl.h"
#include "framework/gui/native/win32/Win32Access.h"

namespace fw {
namespace {

class Win32Tabs : public TNativeTabs {
 public:
  explicit Win32Tabs(TPageControl& pages) : FPages(pages) {
    pages.Widget().OnParentNotify = [this](UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
      if (msg != WM_NOTIFY ||
          reinterpret_cast<NMHDR*>(lParam)->code != static_cast<UINT>(TCN_SELCHANGE))
        return false;
      PageControlEvents::TabChosen(FPages, static_cast<int>(Send(TCM_GETCURSEL, 0, 0)));
      result = 0;
      return true;
    };
    pages.Widget().OnMessage = [this](UINT msg, WPARAM, LPARAM, LRESULT&) {
      if (msg == WM_SIZE) Layout();
      return false;
    };
  }
  ~Win32Tabs() override {
    FPages.Widget().OnMessage = nullptr;
    FPages.Widget().OnParentNotify = nullptr;
  }

  void InsertTab(int index, TTabSheet&, const std::string& caption) override {
    std::wstring text = ToWide(caption);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    Send(TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  }
  void RemoveTab(int index) override { Send(TCM_DELETEITEM, static_cast<WPARAM>(index), 0); }
  void SetTabText(int index, const std::string& caption) override {
    std::wstring text = ToWide(caption);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    Send(TCM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  }
  void ShowPage(int index) override {
    if (static_cast<int>(Send(TCM_GETCURSEL, 0, 0)) != index)
      Send(TCM_SETCURSEL, static_cast<WPARAM>(index), 0);  // notifies no one
    Layout();
  }

 private:
  LRESULT Send(UINT msg, WPARAM w, LPARAM l) const {
    return SendMessageW(HandleOf(FPages), msg, w, l);
  }

  // The active sheet fills the display area; the others are hidden.
  void Layout() {
    RECT r;
    GetClientRect(HandleOf(FPages), &r);
    Send(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    const int active = FPages.ActivePageIndex();
    for (int i = 0; i < FPages.PageCount(); ++i) {
      TTabSheet* sheet = FPages.Pages(i);
      if (i == active) sheet->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
      ShowWindow(HandleOf(*sheet), i == active ? SW_SHOWNA : SW_HIDE);
    }
  }

  TPageControl& FPages;
};

}  // namespace

std::unique_ptr<TNativeTabs> CreateTabs(TPageControl& pages) {
  return std::make_unique<Win32Tabs>(pages);
}

TPageControl::TPageControl(TComponent* owner)
    : TControl(owner,
               CreateNativeChild(WC_TABCONTROLW, WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP)),
      FTabs(CreateTabs(*this)) {}

}  // namespace fw
