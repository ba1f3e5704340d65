// What a data grid asks of its system beyond a window: a view with a header of column titles
// the user can drag wider and to other places, and rows it reads from the data set as they are
// painted. The grid keeps the columns and their rules (DBGrid.cpp); the system shows them and
// reports what the user did in the header (native/qt/DBGrid_qt.cpp, native/win32/DBGrid_win.cpp).
#pragma once

namespace fw {

class TDBGrid;

class TNativeDBGrid {
 public:
  virtual ~TNativeDBGrid() = default;

  // Shows the grid's columns afresh (their titles, widths and fields: TDBGrid::ShownFields) and
  // the data set's rows; the view reports no width or move for it.
  virtual void ShowColumns() = 0;
  virtual void ShowWidth(int index) = 0;
  virtual void ShowTitle(int index) = 0;

  virtual int TopRow() const = 0;
  virtual int VisibleRowCount() const = 0;
  virtual void ScrollToRow(int row) = 0;
  virtual void RepaintNow() = 0;
  // The grid is going: the view reads nothing more of it.
  virtual void Release() noexcept = 0;
};

// What the system's view reports back to its grid.
class DBGridEvents {
 public:
  // The user dragged the title of column index to width pixels.
  static void ColumnResized(TDBGrid& grid, int index, int width);
  // The user dragged column from to the place of column to; the view shows the columns afresh.
  static void ColumnMoved(TDBGrid& grid, int from, int to);
};

}  // namespace fw
