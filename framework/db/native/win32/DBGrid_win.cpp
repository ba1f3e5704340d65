// The Windows side of the data grid: a report-style list view that holds no items of its own
// (LVS_OWNERDATA) and asks for each cell's text as it paints it (LVN_GETDISPINFO), with a header
// whose titles the user can drag wider and to other places (LVS_EX_HEADERDRAGDROP).
//
// The list view sits in a window of the framework's own class that is the control's window: a
// list view sends its notifications to the parent it was made in for its whole life, and a
// control's window is made in the parking window and moved into its parent later. The header's
// notifications reach the list view, which is subclassed for them.
//
// The list view asks its parent for every cell it paints, and the framework's window procedure
// looks up the control of the window and of the notifying child for each message (window
// properties: under Wine each a round trip to its server, a few hundred per page). So the
// control's window is subclassed once more, ahead of the framework's procedure, and answers the
// list view's notifications itself, the view found in the window's user data.
//
// A title dropped at another place is not moved by the header: the drop is refused and the grid
// moves its column instead, after the header's own handling is over (a posted message); the
// columns are then shown afresh, so that the header's order is always the order of Columns.
#include "framework/db/DBGrid.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>

#include "framework/db/native/NativeDBGrid.h"
#include "framework/gui/native/win32/Win32Access.h"

namespace fw {

namespace {

// Posted to the list view by a refused drop: wParam the dragged column, lParam its new place.
constexpr UINT kMoveColumn = WM_APP + 0x2d8;

class DBGridListView : public TNativeDBGrid {
 public:
  void Attach(TDBGrid* grid) {
    FGrid = grid;
    FList = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA |
                                LVS_SHOWSELALWAYS | LVS_SINGLESEL,
                            0, 0, 0, 0, HandleOf(*grid), nullptr, ModuleInstance(), nullptr);
    SendMessageW(
        FList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
        LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
    SetWindowSubclass(FList, ListProc, 0, reinterpret_cast<DWORD_PTR>(this));
    FOuter = HandleOf(*grid);
    SetWindowLongPtrW(FOuter, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(FOuter, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OuterProc)));
    if (previous != OuterProc) OuterPrevious() = previous;
  }

  ~DBGridListView() override {
    // The window may outlive the view (the control lets go of its handler before it destroys
    // the window): it must not reach the view any more.
    if (FOuter && GetWindowLongPtrW(FOuter, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
      SetWindowLongPtrW(FOuter, GWLP_USERDATA, 0);
    if (FList) RemoveWindowSubclass(FList, ListProc, 0);
  }

  HWND Handle() const { return FList; }

  void ShowColumns() override {
    HWND h = Handle();
    FApplying = true;
    const TDataSet* ds = FGrid->DataSet();
    const int records = ds ? ds->RecordCount() : 0;
    // A data set opened or closed again mostly shows the columns it showed: those stay, and
    // only the rows are shown afresh. Deleting and inserting a list view's columns costs far
    // more than the rows' paint, above all under Wine.
    if (SameColumnsShown()) {
      if (SendMessageW(h, LVM_GETITEMCOUNT, 0, 0) != records)
        SendMessageW(h, LVM_SETITEMCOUNT, static_cast<WPARAM>(records), 0);
      InvalidateRect(h, nullptr, TRUE);
      FApplying = false;
      return;
    }
    SendMessageW(h, WM_SETREDRAW, FALSE, 0);
    // From the last, as the first column of a list view may not always go while others are left.
    HWND header = ListView_GetHeader(h);
    for (int i = header ? Header_GetItemCount(header) : 0; i-- > 0;)
      SendMessageW(h, LVM_DELETECOLUMN, static_cast<WPARAM>(i), 0);
    const TDBGridColumns& columns = FGrid->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
      std::wstring title = ToWide(columns.Items(i)->Title().Caption());
      LVCOLUMNW c{};
      c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
      c.cx = columns.Items(i)->Width();
      c.pszText = title.data();
      c.iSubItem = i;
      SendMessageW(h, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&c));
    }
    SendMessageW(h, LVM_SETITEMCOUNT, static_cast<WPARAM>(records), 0);
    SendMessageW(h, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(h, nullptr, TRUE);
    FApplying = false;
  }

  // Whether the header shows the grid's columns already: as many, each with its title and
  // width, in the grid's order (the header's own order never changes: a drop is refused).
  bool SameColumnsShown() const {
    HWND header = ListView_GetHeader(Handle());
    const TDBGridColumns& columns = FGrid->Columns();
    if (!header || Header_GetItemCount(header) != columns.Count()) return false;
    for (int i = 0; i < columns.Count(); ++i) {
      const std::wstring title = ToWide(columns.Items(i)->Title().Caption());
      // One more than the title's length: a longer title shown would not fit and differ.
      std::wstring shown(title.size() + 2, L'\0');
      LVCOLUMNW c{};
      c.mask = LVCF_TEXT | LVCF_WIDTH;
      c.pszText = shown.data();
      c.cchTextMax = static_cast<int>(shown.size());
      if (!SendMessageW(Handle(), LVM_GETCOLUMNW, static_cast<WPARAM>(i),
                        reinterpret_cast<LPARAM>(&c)))
        return false;
      if (c.cx != columns.Items(i)->Width() || title != shown.c_str()) return false;
    }
    return true;
  }

  void ShowWidth(int index) override {
    FApplying = true;
    SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index),
                 MAKELPARAM(std::min(FGrid->Columns().Items(index)->Width(), 0x7fff), 0));
    FApplying = false;
  }

  void ShowTitle(int index) override {
    std::wstring title = ToWide(FGrid->Columns().Items(index)->Title().Caption());
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT;
    c.pszText = title.data();
    SendMessageW(Handle(), LVM_SETCOLUMNW, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&c));
  }

  int TopRow() const override {
    return static_cast<int>(SendMessageW(Handle(), LVM_GETTOPINDEX, 0, 0));
  }
  int VisibleRowCount() const override {
    return static_cast<int>(SendMessageW(Handle(), LVM_GETCOUNTPERPAGE, 0, 0));
  }
  void ScrollToRow(int row) override {
    HWND h = Handle();
    RECT r{};
    r.left = LVIR_BOUNDS;
    if (!SendMessageW(h, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r))) return;
    const int pitch = std::max(1L, r.bottom - r.top);
    SendMessageW(h, LVM_SCROLL, 0, static_cast<LPARAM>(row - TopRow()) * pitch);
  }
  void RepaintNow() override { UpdateWindow(Handle()); }
  void Release() noexcept override { FGrid = nullptr; }

  // The control's window, the list view's parent: its size and font are the list view's.
  bool Outer(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
      case WM_SIZE:
        MoveWindow(FList, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return false;
      case WM_SETFONT:
        SendMessageW(FList, WM_SETFONT, wParam, lParam);
        return false;
      case WM_SETFOCUS:
        SetFocus(FList);
        return true;
      default:
        return false;
    }
  }

  // The framework's procedure of every window of its class, the one the control's window had.
  static WNDPROC& OuterPrevious() {
    static WNDPROC previous = nullptr;
    return previous;
  }

  // Ahead of the framework's procedure: the list view's notifications.
  static LRESULT CALLBACK OuterProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* view = reinterpret_cast<DBGridListView*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (view && msg == WM_NCDESTROY) {
      SetWindowLongPtrW(h, GWLP_USERDATA, 0);
      view->FOuter = nullptr;
    } else if (view && msg == WM_NOTIFY &&
               reinterpret_cast<NMHDR*>(lParam)->hwndFrom == view->FList) {
      // The framework's procedure would find no control of the list view's and hand the
      // notification to the view, then to the default procedure, as here.
      if (view->Notify(lParam)) return 0;
      return DefWindowProcW(h, msg, wParam, lParam);
    }
    return CallWindowProcW(OuterPrevious(), h, msg, wParam, lParam);
  }

  // The list view's question for the text of a cell.
  bool Notify(LPARAM lParam) {
    if (!FGrid) return false;
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
    if (info->hdr.code != LVN_GETDISPINFOW || !(info->item.mask & LVIF_TEXT)) return false;
    if (!info->item.pszText || info->item.cchTextMax <= 0) return true;
    info->item.pszText[0] = L'\0';
    const auto& fields = FGrid->ShownFields();
    const int col = info->item.iSubItem;
    const TDataSet* ds = FGrid->DataSet();
    if (!ds || col < 0 || col >= static_cast<int>(fields.size()) || fields[col] < 0) return true;
    if (info->item.iItem < 0 || info->item.iItem >= ds->RecordCount()) return true;
    const std::wstring text = ToWide(ds->Value(info->item.iItem, fields[col]).ToString());
    const std::size_t n =
        std::min(text.size(), static_cast<std::size_t>(info->item.cchTextMax - 1));
    std::wmemcpy(info->item.pszText, text.data(), n);
    info->item.pszText[n] = L'\0';
    return true;
  }

  // The header's notifications reach the list view, its parent.
  static LRESULT CALLBACK ListProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR data) {
    auto* view = reinterpret_cast<DBGridListView*>(data);
    if (msg == WM_NCDESTROY) {
      RemoveWindowSubclass(h, ListProc, id);
      view->FList = nullptr;
    }
    LRESULT result = 0;
    if (view->Message(msg, wParam, lParam, result)) return result;
    return DefSubclassProc(h, msg, wParam, lParam);
  }

  bool Message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (!FGrid) return false;
    if (msg == kMoveColumn) {
      DBGridEvents::ColumnMoved(*FGrid, static_cast<int>(wParam), static_cast<int>(lParam));
      return true;
    }
    if (msg != WM_NOTIFY) return false;
    auto* n = reinterpret_cast<NMHEADERW*>(lParam);
    switch (n->hdr.code) {
      case HDN_ITEMCHANGEDW:
      case HDN_ITEMCHANGEDA:
        // HDITEMA and HDITEMW begin alike: mask, then the width.
        if (!FApplying && n->pitem && (n->pitem->mask & HDI_WIDTH))
          DBGridEvents::ColumnResized(*FGrid, n->iItem, n->pitem->cxy);
        return false;
      case HDN_ENDDRAG:
        if (n->pitem && (n->pitem->mask & HDI_ORDER) && n->pitem->iOrder >= 0 &&
            n->pitem->iOrder != n->iItem)
          PostMessageW(Handle(), kMoveColumn, static_cast<WPARAM>(n->iItem), n->pitem->iOrder);
        result = TRUE;  // the header keeps its order
        return true;
      default:
        return false;
    }
  }

 private:
  TDBGrid* FGrid = nullptr;
  HWND FList = nullptr;   // a child of the control's window, destroyed with it
  HWND FOuter = nullptr;  // the control's window while it lives
  bool FApplying = false;
};

}  // namespace

TDBGrid::TDBGrid(TComponent* owner)
    : TControl(owner, CreateNativeChild(FrameworkWindowClass(), WS_CLIPCHILDREN)) {
  // The view lives as long as the window's message handler.
  auto view = std::make_shared<DBGridListView>();
  FView = view.get();
  view->Attach(this);
  Widget().Background = clNone;  // the list view covers the whole window
  Widget().OnMessage = [view](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT&) {
    return view->Outer(msg, wParam, lParam);
  };
  Init();
}

}  // namespace fw
