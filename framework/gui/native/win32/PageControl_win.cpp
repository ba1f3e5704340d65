#include "framework/gui/PageControl.h"

#include "framework/core/Errors.h"
#include "framework/gui/native/win32/Win32Access.h"

namespace fw {
namespace {

HWND Tabs(const TPageControl& pages) { return HandleOf(pages); }

// Each tab holds its sheet in its item data.
TTabSheet* SheetAt(HWND tabs, int index) {
  TCITEMW item{};
  item.mask = TCIF_PARAM;
  if (!SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(index),
                    reinterpret_cast<LPARAM>(&item)))
    return nullptr;
  return reinterpret_cast<TTabSheet*>(item.lParam);
}

int IndexOf(HWND tabs, const TTabSheet* sheet) {
  const int n = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i)
    if (SheetAt(tabs, i) == sheet) return i;
  return -1;
}

// The active sheet fills the tab control's display area; the others are hidden.
void ShowActive(const TPageControl& pages) {
  HWND tabs = Tabs(pages);
  RECT r;
  GetClientRect(tabs, &r);
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  const int active = static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
  for (int i = 0; i < pages.PageCount(); ++i) {
    TTabSheet* sheet = SheetAt(tabs, i);
    if (i == active) sheet->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    ShowWindow(HandleOf(*sheet), i == active ? SW_SHOWNA : SW_HIDE);
  }
}

}  // namespace

TTabSheet::TTabSheet(TComponent* owner) : TControl(owner) {}

TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::SetCaption(std::string caption) {
  FCaption = std::move(caption);
  if (!FPageControl) return;
  std::wstring text = ToWide(FCaption);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text.data();
  SendMessageW(Tabs(*FPageControl), TCM_SETITEMW, static_cast<WPARAM>(PageIndex()),
               reinterpret_cast<LPARAM>(&item));
}

int TTabSheet::PageIndex() const { return FPageControl ? IndexOf(Tabs(*FPageControl), this) : -1; }

TPageControl::TPageControl(TComponent* owner)
    : TControl(owner,
               CreateNativeChild(WC_TABCONTROLW, WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP)) {
  Widget().OnParentNotify = [this](UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
    if (msg != WM_NOTIFY ||
        reinterpret_cast<NMHDR*>(lParam)->code != static_cast<UINT>(TCN_SELCHANGE))
      return false;
    ShowActive(*this);  // the user chose another tab
    result = 0;
    return true;
  };
  Widget().OnMessage = [this](UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_SIZE) ShowActive(*this);
    return false;
  };
}

TPageControl::~TPageControl() {
  Widget().OnMessage = nullptr;
  for (int i = PageCount() - 1; i >= 0; --i) Pages(i)->SetPageControl(nullptr);
}

int TPageControl::PageCount() const {
  return static_cast<int>(SendMessageW(Tabs(*this), TCM_GETITEMCOUNT, 0, 0));
}

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= PageCount()) throw EListError::IndexOutOfBounds(index);
  return SheetAt(Tabs(*this), index);
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->PageControl() == this) SetActivePageIndex(page->PageIndex());
}

int TPageControl::ActivePageIndex() const {
  return static_cast<int>(SendMessageW(Tabs(*this), TCM_GETCURSEL, 0, 0));
}

void TPageControl::SetActivePageIndex(int index) {
  if (index < 0 || index >= PageCount()) return;
  SendMessageW(Tabs(*this), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);  // notifies no one
  ShowActive(*this);
}

void TPageControl::InsertPage(TTabSheet* page) {
  std::wstring text = ToWide(page->Caption());
  TCITEMW item{};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = text.data();
  item.lParam = reinterpret_cast<LPARAM>(page);
  const int n = PageCount();
  SendMessageW(Tabs(*this), TCM_INSERTITEMW, static_cast<WPARAM>(n),
               reinterpret_cast<LPARAM>(&item));
  if (n == 0) SendMessageW(Tabs(*this), TCM_SETCURSEL, 0, 0);  // the first page becomes active
  ShowActive(*this);
}

void TPageControl::RemovePage(TTabSheet* page) {
  HWND tabs = Tabs(*this);
  const int i = IndexOf(tabs, page);
  if (i < 0) return;
  const bool wasActive = ActivePageIndex() == i;
  SendMessageW(tabs, TCM_DELETEITEM, static_cast<WPARAM>(i), 0);
  const int n = PageCount();
  if (wasActive && n > 0)
    SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(i < n ? i : n - 1), 0);
  ShowActive(*this);
}

}  // namespace fw
