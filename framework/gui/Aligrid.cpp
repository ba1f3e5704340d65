#include "framework/gui/Aligrid.h"

#include <algorithm>

#include "framework/core/Errors.h"
#include "framework/gui/GridCells.h"
#include "framework/gui/native/NativeGridView.h"

// The grid's shape (how many columns and rows, the fixed ones, widths and heights, their scaling),
// its cell source, the current cell, where cells lie and what scrolls into view are the same on
// every system; the system's view (TNativeGridView) paints and scrolls.

namespace fw {

int TStringAlignGrid::ColCount() const { return FCells->Cols(); }

void TStringAlignGrid::SetColCount(int count) {
  count = std::max(1, count);
  FCells->SetCols(count);
  FColWidths.resize(static_cast<std::size_t>(count), FDefaultColWidth);
  FFixedCols = std::min(FFixedCols, count - 1);  // at least one column stays scrollable
  ClampSelection();
  LayoutChanged();
}

int TStringAlignGrid::RowCount() const { return FCells->Rows(); }

void TStringAlignGrid::SetRowCount(int count) {
  count = std::max(1, count);
  FCells->SetRows(count);
  FFixedRows = std::min(FFixedRows, count - 1);
  ClampSelection();
  LayoutChanged();
}

void TStringAlignGrid::SetFixedCols(int count) {
  FFixedCols = std::clamp(count, 0, ColCount() - 1);
  FCol = FFixedCols;
  LayoutChanged();
}

void TStringAlignGrid::SetFixedRows(int count) {
  FFixedRows = std::clamp(count, 0, RowCount() - 1);
  FRow = FFixedRows;
  LayoutChanged();
}

int TStringAlignGrid::ColWidths(int col) const {
  if (col < 0 || col >= ColCount()) throw EListError::IndexOutOfBounds(col);
  return FColWidths[static_cast<std::size_t>(col)];
}

void TStringAlignGrid::SetColWidths(int col, int width) {
  if (col < 0 || col >= ColCount()) throw EListError::IndexOutOfBounds(col);
  FColWidths[static_cast<std::size_t>(col)] = std::max(0, width);
  LayoutChanged();
}

void TStringAlignGrid::ClampSelection() {
  FCol = std::clamp(FCol, std::min(FFixedCols, ColCount() - 1), ColCount() - 1);
  FRow = std::clamp(FRow, std::min(FFixedRows, RowCount() - 1), RowCount() - 1);
}

void TStringAlignGrid::SetCellSource(const TGridCellSource* source) {
  FSource = source;
  CellsChanged();
}

std::size_t TStringAlignGrid::StorageBytes() const { return FCells->StorageBytes(); }

void TStringAlignGrid::ChangeScale(int m, int d) {
  TControl::ChangeScale(m, d);
  for (int& w : FColWidths) w = MulDiv(w, m, d);
  FDefaultColWidth = MulDiv(FDefaultColWidth, m, d);
  FDefaultRowHeight = std::max(1, MulDiv(FDefaultRowHeight, m, d));
  LayoutChanged();
}

int TStringAlignGrid::ColumnX(int col, int hscroll) const {
  int x = -hscroll;
  for (int c = 0; c < col; ++c) x += ColWidths(c) + FGridLineWidth;
  return x;
}

int TStringAlignGrid::TotalWidth() const {
  int w = 0;
  for (int c = 0; c < ColCount(); ++c) w += ColWidths(c) + FGridLineWidth;
  return w;
}

int TStringAlignGrid::FullyVisibleRows(int height) const {
  return std::max(1, height / std::max(1, Pitch()));
}

bool TStringAlignGrid::CellAt(int px, int py, int hscroll, int& col, int& row) const {
  if (px < 0 || py < 0) return false;
  row = FTopRow + py / std::max(1, Pitch());
  if (row >= RowCount()) return false;
  int x = -hscroll;
  for (int c = 0; c < ColCount(); ++c) {
    int next = x + ColWidths(c) + FGridLineWidth;
    if (px >= x && px < next) {
      col = c;
      return true;
    }
    x = next;
  }
  return false;
}

void TStringAlignGrid::ScrollIntoView(int col, int row) {
  const TRect area = FView->CellArea();
  const int top = FTopRow, visible = FullyVisibleRows(area.Height);
  if (row < top)
    FView->ScrollToRow(row);
  else if (row >= top + visible)
    FView->ScrollToRow(row - visible + 1);
  const int scrolled = FView->HorizontalScroll();
  const int x = ColumnX(col, scrolled) + scrolled, w = ColWidths(col);
  if (x < scrolled)
    FView->ScrollToX(x);
  else if (x + w > scrolled + area.Width)
    FView->ScrollToX(x + w - area.Width);
}

void TStringAlignGrid::MoveByKey(TMoveKey key, bool ctrl) {
  int col = FCol, row = FRow;
  const int page = FullyVisibleRows(FView->CellArea().Height);
  switch (key) {
    case TMoveKey::Up:
      --row;
      break;
    case TMoveKey::Down:
      ++row;
      break;
    case TMoveKey::Left:
      --col;
      break;
    case TMoveKey::Right:
      ++col;
      break;
    case TMoveKey::PageUp:
      row -= page;
      break;
    case TMoveKey::PageDown:
      row += page;
      break;
    case TMoveKey::Home:
      if (ctrl)
        row = 0;
      else
        col = 0;
      break;
    case TMoveKey::End:
      if (ctrl)
        row = RowCount() - 1;
      else
        col = ColCount() - 1;
      break;
  }
  FCol = std::clamp(col, FFixedCols, std::max(FFixedCols, ColCount() - 1));
  FRow = std::clamp(row, FFixedRows, std::max(FFixedRows, RowCount() - 1));
  if (FCol < ColCount() && FRow < RowCount()) ScrollIntoView(FCol, FRow);
}

void TStringAlignGrid::SetCol(int col) {
  CheckCell(col, FRow);
  FCol = std::max(col, FFixedCols);
  ScrollIntoView(FCol, FRow);
  FView->RepaintCells();
}

void TStringAlignGrid::SetRow(int row) {
  CheckCell(FCol, row);
  FRow = std::max(row, FFixedRows);
  ScrollIntoView(FCol, FRow);
  FView->RepaintCells();
}

void TStringAlignGrid::SetTopRow(int row) { FView->ScrollToRow(row); }

int TStringAlignGrid::VisibleRowCount() const {
  return std::min(FullyVisibleRows(FView->CellArea().Height), std::max(0, RowCount() - FTopRow));
}

TRect TStringAlignGrid::CellRect(int col, int row) const {
  CheckCell(col, row);
  if (row < FTopRow) return {};
  const TRect area = FView->CellArea();
  const int y = (row - FTopRow) * Pitch();
  if (y >= area.Height) return {};
  const int x = ColumnX(col, FView->HorizontalScroll());
  const int left = std::max(0, x), top = y;
  const int right = std::min(area.Width, x + ColWidths(col));
  const int bottom = std::min(area.Height, y + FDefaultRowHeight);
  if (right <= left || bottom <= top) return {};
  return TRect{left, top, right - left, bottom - top};
}

void TStringAlignGrid::Resized() { FView->UpdateScrollBars(); }

void TStringAlignGrid::FontChanged() { FView->RepaintCells(); }

void TStringAlignGrid::ScheduleRepaint() {
  FRepaintPending = true;
  FView->RepaintWhenIdle();
}

void TStringAlignGrid::LayoutChanged() {
  FView->UpdateScrollBars();
  FView->RepaintCells();
}

}  // namespace fw
