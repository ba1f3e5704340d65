/*
 * Runs the grid's window on Windows: its messages go through a handler to the view, which turns
 * them into scroll positions, a new current cell or a paint. The vertical position and the current
 * cell are stored in the grid, the horizontal pixel offset in the view, and the cell geometry is
 * worked out by the grid from these. Scrolling clamps the position, moves the bar and invalidates
 * the window; the drawing itself waits for WM_PAINT. After a change of rows, widths or window size
 * the scroll bars must be updated, since that is where old positions are brought back into range.
 */
#include "framework/gui/Aligrid.h"

#include <algorithm>
#include <memory>

#include "framework/core/Errors.h"
#include "framework/core/Utf8Cut.h"
#include "framework/gui/Form.h"
#include "framework/gui/GridCells.h"
#include "framework/gui/native/NativeGridView.h"
#include "framework/gui/native/win32/Win32Access.h"

namespace fw {

// The grid's window: paints the rows in view straight from the cell storage (nothing is kept per
// cell or per row), scrolls by rows vertically and by pixels horizontally.
class GridView : public TNativeGridView {
 public:
  // Holds a plain pointer, so the grid must outlive every message that reaches this view.
  explicit GridView(TStringAlignGrid* grid) : FGrid(grid) {}

  HWND Handle() const { return HandleOf(*FGrid); }
  int Pitch() const { return FGrid->Pitch(); }
  RECT Client() const {
    RECT r;
    GetClientRect(Handle(), &r);
    return r;
  }
  int FullyVisibleRows() const {
    return FGrid->FullyVisibleRows(static_cast<int>(Client().bottom));
  }
  int ColumnX(int col) const { return FGrid->ColumnX(col, FHScroll); }
  int TotalWidth() const { return FGrid->TotalWidth(); }

  TRect CellArea() const override {
    const RECT r = Client();
    return TRect{0, 0, static_cast<int>(r.right), static_cast<int>(r.bottom)};
  }
  int HorizontalScroll() const override { return FHScroll; }
  void ScrollToRow(int row) override { SetTop(row); }
  void ScrollToX(int x) override { SetHScroll(x); }
  void RepaintCells() override { InvalidateRect(Handle(), nullptr, TRUE); }
  // The system paints once the queue is empty, however often the window was invalidated; the
  // grid's flag keeps a fill of millions of cells from calling into the system for each.
  void RepaintWhenIdle() override { InvalidateRect(Handle(), nullptr, FALSE); }

  // The last row that may stand at the top: 100 rows with 20 fully visible give 80, and 0 when all
  // rows fit.
  int MaxTop() const { return std::max(0, FGrid->RowCount() - FullyVisibleRows()); }
  int MaxHScroll() const { return std::max(0, TotalWidth() - static_cast<int>(Client().right)); }

  // Clamps both positions before handing them to the bars, because the ranges may have shrunk: top
  // row 90 becomes 30 when 50 rows remain and 20 are visible.
  void UpdateScrollBars() override {
    FGrid->FTopRow = std::clamp(FGrid->FTopRow, 0, MaxTop());
    FHScroll = std::clamp(FHScroll, 0, MaxHScroll());
    // SIF_DISABLENOSCROLL greys out a bar that has nothing to scroll instead of hiding it, so the
    // client area keeps its size.
    SCROLLINFO v{sizeof v, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    const int visible = FullyVisibleRows();
    // nMax is inclusive and the system stops the thumb at nMax - nPage + 1: for 100 rows and a
    // page of 20 that is 99 - 20 + 1 = 80, the same as MaxTop.
    v.nMax = std::max(0, FGrid->RowCount() - 1);
    v.nPage = static_cast<UINT>(visible);
    v.nPos = FGrid->FTopRow;
    SetScrollInfo(Handle(), SB_VERT, &v, TRUE);
    SCROLLINFO h{sizeof h, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    h.nMax = std::max(0, TotalWidth() - 1);
    h.nPage = static_cast<UINT>(std::max(0L, Client().right));
    h.nPos = FHScroll;
    SetScrollInfo(Handle(), SB_HORZ, &h, TRUE);
    InvalidateRect(Handle(), nullptr, FALSE);
  }

  // Takes any row, even a negative one or one past the end; the wheel and the scroll bar rely on
  // this clamp.
  void SetTop(int row) {
    FGrid->FTopRow = std::clamp(row, 0, MaxTop());
    SetScrollPos(Handle(), SB_VERT, FGrid->FTopRow, TRUE);
    InvalidateRect(Handle(), nullptr, FALSE);
  }
  void SetHScroll(int x) {
    FHScroll = std::clamp(x, 0, MaxHScroll());
    SetScrollPos(Handle(), SB_HORZ, FHScroll, TRUE);
    InvalidateRect(Handle(), nullptr, FALSE);
  }

  bool CellAt(int px, int py, int& col, int& row) const {
    return FGrid->CellAt(px, py, FHScroll, col, row);
  }

  // Draws the whole client area, not just the invalid part, from the grid's current state.
  void Paint(HDC target) {
    // Cleared before drawing, so that a later cell change can ask for a repaint again.
    FGrid->FRepaintPending = false;
    const RECT area = Client();
    // Into a bitmap first, so that scrolling through a large drawing does not flicker.
    HDC dc = CreateCompatibleDC(target);
    // Made from the target, not from dc: a new memory DC holds a monochrome bitmap, and one
    // compatible with it would lose the colours. The size is at least 1 by 1 even for an empty
    // client area.
    HBITMAP bitmap =
        CreateCompatibleBitmap(target, std::max(1L, area.right), std::max(1L, area.bottom));
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    Fill(dc, area, GetSysColor(COLOR_WINDOW));
    const int rowHeight = FGrid->FDefaultRowHeight, line = FGrid->FGridLineWidth,
              pitch = FGrid->Pitch();
    const COLORREF lineColour = GetSysColor(COLOR_BTNSHADOW);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(*FGrid));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRef(TextColour()));
    const bool focused = GetFocus() == Handle();
    FGrid->ForEachCellInView(
        static_cast<int>(area.right), static_cast<int>(area.bottom), FHScroll,
        [&](const TStringAlignGrid::TCellInView& c) {
          const RECT cell{c.Cell.Left, c.Cell.Top, c.Cell.Right(), c.Cell.Bottom()};
          // A cell with clNone keeps the window colour that was filled in above.
          if (c.Fill != clNone) Fill(dc, cell, ColorToRef(c.Fill));
          std::string_view text = FGrid->Text(c.Col, c.Row);
          if (!text.empty()) {
            RECT room{c.Room.Left, c.Room.Top, c.Room.Right(), c.Room.Bottom()};
            // No glyph is narrower than a pixel: a room of w pixels shows at most w + 1 characters
            // of at most 4 bytes, so converting more of a long text only costs time.
            const std::size_t most = 4 * (static_cast<std::size_t>(std::max(0, c.Room.Width)) + 1);
            std::wstring shown = ToWide(text.substr(0, std::min(text.size(), CutAt(text, most))));
            // The ellipsis is added by hand because DrawTextW sees only the shortened text and
            // cannot know that more followed.
            if (text.size() > most) shown += L'\x2026';
            DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &room,
                      DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
          }
          if (line > 0) {
            // The lines lie outside the cell, to its right and below it. The vertical one runs a
            // full pitch down, the horizontal one stops where the vertical one begins.
            Fill(dc, RECT{cell.right, cell.top, cell.right + line, cell.top + pitch}, lineColour);
            Fill(dc, RECT{cell.left, cell.top + rowHeight, cell.right, cell.top + rowHeight + line},
                 lineColour);
          }
          if (focused && c.Current) {
            // DrawFocusRect inverts pixels, so a second call would erase the frame; here the
            // bitmap is freshly filled for each paint.
            RECT f{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
            DrawFocusRect(dc, &f);
          }
        });
    SelectObject(dc, oldFont);
    BitBlt(target, 0, 0, area.right, area.bottom, dc, 0, 0, SRCCOPY);
    // The bitmap has to leave the DC before it is deleted, as GDI does not delete a selected one.
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }

  // Returns true when the message is dealt with here and false to leave it to the caller's further
  // handling.
  bool Message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint also validates the invalid area; without it the system would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(Handle(), &ps);
        Paint(dc);
        EndPaint(Handle(), &ps);
        result = 0;
        return true;
      }
      case WM_VSCROLL:
        SetTop(
            ScrollTarget(SB_VERT, LOWORD(wParam), FGrid->FTopRow, 1, FullyVisibleRows(), MaxTop()));
        result = 0;
        return true;
      case WM_HSCROLL:
        SetHScroll(ScrollTarget(SB_HORZ, LOWORD(wParam), FHScroll, 16,
                                static_cast<int>(Client().right), MaxHScroll()));
        result = 0;
        return true;
      case WM_MOUSEWHEEL:
        // Three rows a notch, and turning away from the user scrolls up: a delta of 120 takes top
        // row 10 to 7, -240 takes it to 16.
        SetTop(FGrid->FTopRow - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
        result = 0;
        return true;
      case WM_LBUTTONDOWN: {
        // The grid takes the focus on any click, but only a cell outside the fixed columns and
        // rows becomes the current one.
        SetFocus(Handle());
        int col = 0, row = 0;
        if (CellAt(GET_X_LPARAM_(lParam), GET_Y_LPARAM_(lParam), col, row) &&
            col >= FGrid->FFixedCols && row >= FGrid->FFixedRows) {
          FGrid->FCol = col;
          FGrid->FRow = row;
          InvalidateRect(Handle(), nullptr, FALSE);
        }
        result = 0;
        return true;
      }
      case WM_NCPAINT:
        // The default drawing goes first, since it paints the border and bars and would cover the
        // corner's colour.
        result = DefWindowProcW(Handle(), msg, wParam, lParam);
        PaintCorner();
        return true;
      case WM_GETDLGCODE:
        // Arrows only: Tab and Shift+Tab leave the grid for the next control.
        result = DLGC_WANTARROWS;
        return true;
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
        // The focus frame appears or goes with the focus, so the cells are repainted; the message
        // itself is still passed on.
        InvalidateRect(Handle(), nullptr, FALSE);
        return false;
      case WM_KEYDOWN:
        return Key(static_cast<int>(wParam));
      default:
        return false;
    }
  }

 private:
  // The cast to short keeps the sign: 0xFFFF is -1, a point left of the client area, not 65535.
  static int GET_X_LPARAM_(LPARAM l) { return static_cast<short>(LOWORD(l)); }
  static int GET_Y_LPARAM_(LPARAM l) { return static_cast<short>(HIWORD(l)); }

  // An opaque ExtTextOutW without text fills the rectangle with the background colour, so no brush
  // has to be made and freed. It leaves that colour set in the DC, which the transparent text mode
  // ignores.
  static void Fill(HDC dc, const RECT& r, COLORREF colour) {
    SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  }
  // Where a cut of at most most bytes ends without splitting a character.
  static std::size_t CutAt(std::string_view text, std::size_t most) {
    return Utf8CutAt(text, most);
  }
  // Climbs from the grid through its parents to the nearest form and uses that form's font colour,
  // or the system's window text colour when there is none.
  TColor TextColour() const {
    for (const TControl* p = FGrid; p; p = p->Parent())
      if (auto* form = dynamic_cast<const TForm*>(p)) return form->Font().Color;
    return clWindowText;
  }
  // Gives the wanted position without clamping it: a page up of 20 from row 2 yields -18, which
  // SetTop turns into 0. Codes not listed, such as the end of a scroll, keep the present position.
  int ScrollTarget(int bar, int code, int now, int line, int page, int max) const {
    switch (code) {
      case SB_LINEUP:
        return now - line;
      case SB_LINEDOWN:
        return now + line;
      case SB_PAGEUP:
        return now - page;
      case SB_PAGEDOWN:
        return now + page;
      case SB_TOP:
        return 0;
      case SB_BOTTOM:
        return max;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: {
        // The 32-bit position: a drawing has more rows than the message's 16 bits hold.
        SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(Handle(), bar, &si);
        return si.nTrackPos;
      }
      default:
        return now;
    }
  }
  // Translates the virtual key for the grid, which does the moving; a key not listed returns false
  // and is left to the caller.
  bool Key(int vk) {
    using K = TStringAlignGrid::TMoveKey;
    K key;
    switch (vk) {
      case VK_UP:
        key = K::Up;
        break;
      case VK_DOWN:
        key = K::Down;
        break;
      case VK_LEFT:
        key = K::Left;
        break;
      case VK_RIGHT:
        key = K::Right;
        break;
      case VK_PRIOR:
        key = K::PageUp;
        break;
      case VK_NEXT:
        key = K::PageDown;
        break;
      case VK_HOME:
        key = K::Home;
        break;
      case VK_END:
        key = K::End;
        break;
      default:
        return false;
    }
    // GetKeyState sets the top bit of its short while the key is down, hence the test for a
    // negative value.
    FGrid->MoveByKey(key, GetKeyState(VK_CONTROL) < 0);
    InvalidateRect(Handle(), nullptr, FALSE);
    return true;
  }

  // The corner between the two scroll bars shows the form's colour, as it does on Linux, not the
  // system's grey.
  void PaintCorner() {
    const HWND h = Handle();
    const auto style = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE));
    // There is a corner only while the window has both bars.
    if ((style & (WS_VSCROLL | WS_HSCROLL)) != (WS_VSCROLL | WS_HSCROLL)) return;
    const TForm* form = nullptr;
    for (const TControl* p = FGrid; p && !form; p = p->Parent())
      form = dynamic_cast<const TForm*>(p);
    if (!form) return;
    RECT window, client = Client();
    GetWindowRect(h, &window);
    POINT origin{0, 0};
    ClientToScreen(h, &origin);
    // A window DC counts from the window's outer top left, so the border is added: window at 100,
    // client origin at 102 and client width 300 put the corner at 302.
    const int left = origin.x - window.left + client.right,
              top = origin.y - window.top + client.bottom;
    RECT corner{left, top, left + GetSystemMetrics(SM_CXVSCROLL),
                top + GetSystemMetrics(SM_CYHSCROLL)};
    HDC dc = GetWindowDC(h);
    if (!dc) return;
    Fill(dc, corner, ColorToRef(form->Color()));
    ReleaseDC(h, dc);
  }

  TStringAlignGrid* FGrid;
  int FHScroll = 0;
};

TStringAlignGrid::TStringAlignGrid(TComponent* owner)
    : TControl(owner, CreateNativeChild(FrameworkWindowClass(),
                                        WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE)),
      FCells(std::make_unique<GridCells>(5, 5)) {
  // The view lives as long as the window's message handler.
  auto view = std::make_shared<GridView>(this);
  // A plain pointer beside the handler's shared one, which is what keeps the view alive.
  FView = view.get();
  Widget().Background = clNone;  // the paint covers the whole client area
  Widget().OnMessage = [view](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return view->Message(msg, wParam, lParam, result);
  };
  // One width for each of the five columns the cell storage starts with; the two counts must
  // agree.
  FColWidths.assign(5, FDefaultColWidth);
  FView->UpdateScrollBars();
}

TStringAlignGrid::~TStringAlignGrid() = default;

}  // namespace fw
