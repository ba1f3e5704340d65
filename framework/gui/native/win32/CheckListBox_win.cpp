#include "framework/gui/CheckListBox.h"

#include "framework/core/Errors.h"
#include "framework/gui/Application.h"
#include "framework/gui/native/win32/Win32Access.h"

namespace fw {
namespace {

// An owner-drawn list box: each item's data is its state, and the box draws the check boxes.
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
  const auto state = static_cast<TCheckBoxState>(d.itemData);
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

}  // namespace

class TCheckListBox::TProgramWrite {};

int TCheckListBox::TItems::Count() const { return static_cast<int>(Send(FBox, LB_GETCOUNT)); }

int TCheckListBox::TItems::Add(const std::string& text) {
  std::wstring w = ToWide(text);
  auto index = Send(FBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
  Send(FBox, LB_SETITEMDATA, static_cast<WPARAM>(index), cbUnchecked);
  return static_cast<int>(index);
}

void TCheckListBox::TItems::Clear() { Send(FBox, LB_RESETCONTENT); }

std::string TCheckListBox::TItems::Strings(int index) const {
  FBox.CheckItem(index);
  const int n = static_cast<int>(Send(FBox, LB_GETTEXTLEN, static_cast<WPARAM>(index)));
  std::wstring text(static_cast<std::size_t>(n > 0 ? n : 0) + 1, L'\0');
  const int got = static_cast<int>(
      Send(FBox, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data())));
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return FromWide(text);
}

TCheckListBox::TCheckListBox(TComponent* owner)
    : TControl(owner, CreateNativeChild(L"LISTBOX", kListStyle, WS_EX_CLIENTEDGE)), FItems(*this) {
  Widget().OnParentNotify = [this](UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
    if (msg == WM_DRAWITEM) {
      DrawItem(*this, *reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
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
  Widget().OnMessage = [this](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT&) {
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
      const int x = static_cast<short>(LOWORD(lParam));
      const auto hit = static_cast<DWORD>(Send(*this, LB_ITEMFROMPOINT, 0, lParam));
      if (HIWORD(hit) == 0 && x < CheckWidth(HandleOf(*this))) ItemChanged(LOWORD(hit));
    } else if (msg == WM_CHAR && wParam == L' ') {
      const int current = static_cast<int>(Send(*this, LB_GETCARETINDEX));
      if (current >= 0 && current < FItems.Count()) ItemChanged(current);
      return true;
    }
    return false;
  };
}

TCheckListBox::~TCheckListBox() {
  Widget().OnMessage = nullptr;
  Widget().OnParentNotify = nullptr;
}

TCheckBoxState TCheckListBox::State(int index) const {
  CheckItem(index);
  return static_cast<TCheckBoxState>(Send(*this, LB_GETITEMDATA, static_cast<WPARAM>(index)));
}

void TCheckListBox::SetState(int index, TCheckBoxState state) {
  if (State(index) == state) return;
  Send(*this, LB_SETITEMDATA, static_cast<WPARAM>(index), state);
  RedrawItem(index);
}

// A user's toggle of item index.
void TCheckListBox::ItemChanged(int index) {
  if (index < 0 || index >= FItems.Count()) return;
  Send(*this, LB_SETITEMDATA, static_cast<WPARAM>(index), NextUserState(State(index)));
  RedrawItem(index);
  ClickCheck();
}

void TCheckListBox::RedrawItem(int index) {
  RECT r;
  if (Send(*this, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) !=
      LB_ERR)
    InvalidateRect(HandleOf(*this), &r, FALSE);
}

}  // namespace fw
