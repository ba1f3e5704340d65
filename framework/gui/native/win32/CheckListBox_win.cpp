// The Windows side of a check list box: an owner-drawn LISTBOX that draws each item's check box
// in the state the box keeps. A click on an item's check box, or the space key on the current
// item, is the user's toggle; the item heights are the list's to ask for (WM_MEASUREITEM).
#include "framework/gui/CheckListBox.h"

#include "framework/gui/native/NativeCheckListBox.h"
#include "framework/gui/native/win32/Win32Access.h"

namespace fw {
namespace {

// An owner-drawn list box: the box draws the check boxes.
constexpr DWORD kListStyle = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY |
                             LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;

LRESULT Send(const TCheckListBox& box, UINT msg, WPARAM w = 0, LPARAM l = 0) {
  return SendMessageW(HandleOf(box), msg, w, l);
}

int CheckWidth(HWND list) {
  (void)list;
  return GetSystemMetrics(SM_CXMENUCHECK) + 4;
}

void DrawItem(const TCheckListBox& box, const DRAWITEMSTRUCT& d) {
  if (d.itemID == static_cast<UINT>(-1)) return;
  HDC dc = d.hDC;
  RECT r = d.rcItem;
  const bool selected = (d.itemState & ODS_SELECTED) != 0;
  HBRUSH back = GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  FillRect(dc, &r, back);
  const int size = GetSystemMetrics(SM_CXMENUCHECK);
  RECT check{r.left + 2, r.top + (r.bottom - r.top - size) / 2, r.left + 2 + size,
             r.top + (r.bottom - r.top - size) / 2 + size};
  const int index = static_cast<int>(d.itemID);
  const TCheckBoxState state = index < box.Items().Count() ? box.State(index) : cbUnchecked;
  UINT flags = DFCS_BUTTONCHECK | DFCS_FLAT;
  if (state == cbChecked) flags |= DFCS_CHECKED;
  if (state == cbGrayed) flags = DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_FLAT;
  DrawFrameControl(dc, &check, DFC_BUTTON, flags);
  const int n = static_cast<int>(Send(box, LB_GETTEXTLEN, d.itemID));
  std::wstring text(static_cast<std::size_t>(n > 0 ? n : 0) + 1, L'\0');
  const int got =
      static_cast<int>(Send(box, LB_GETTEXT, d.itemID, reinterpret_cast<LPARAM>(text.data())));
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  RECT t{check.right + 4, r.top, r.right, r.bottom};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &t,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (d.itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
}

class Win32CheckList : public TNativeCheckList {
 public:
  explicit Win32CheckList(TCheckListBox& box) : FBox(box) {
    box.Widget().OnParentNotify = [&box](UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
      if (msg == WM_DRAWITEM) {
        DrawItem(box, *reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        result = TRUE;
        return true;
      }
      if (msg == WM_MEASUREITEM) {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        m->itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENUCHECK) + 4);
        result = TRUE;
        return true;
      }
      return false;
    };
    // The user's toggles: a click on an item's check box, or the space key on the current item.
    box.Widget().OnMessage = [&box](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT&) {
      if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
        const int x = static_cast<short>(LOWORD(lParam));
        const auto hit = static_cast<DWORD>(Send(box, LB_ITEMFROMPOINT, 0, lParam));
        if (HIWORD(hit) == 0 && x < CheckWidth(HandleOf(box)))
          CheckListBoxEvents::Toggled(box, LOWORD(hit));
      } else if (msg == WM_CHAR && wParam == L' ') {
        CheckListBoxEvents::Toggled(box, static_cast<int>(Send(box, LB_GETCARETINDEX)));
        return true;
      }
      return false;
    };
  }
  ~Win32CheckList() override {
    FBox.Widget().OnMessage = nullptr;
    FBox.Widget().OnParentNotify = nullptr;
  }

  void AddItem(const std::string& text) override {
    std::wstring w = ToWide(text);
    Send(FBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
  }
  void ClearItems() override { Send(FBox, LB_RESETCONTENT); }
  void ShowState(int index, TCheckBoxState) override {
    RECT r;
    if (Send(FBox, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) !=
        LB_ERR)
      InvalidateRect(HandleOf(FBox), &r, FALSE);
  }

 private:
  TCheckListBox& FBox;
};

}  // namespace

std::unique_ptr<TNativeCheckList> CreateCheckList(TCheckListBox& box) {
  return std::make_unique<Win32CheckList>(box);
}

TCheckListBox::TCheckListBox(TComponent* owner)
    : TControl(owner, CreateNativeChild(L"LISTBOX", kListStyle, WS_EX_CLIENTEDGE)), FItems(*this) {
  FList = CreateCheckList(*this);
}

}  // namespace fw
