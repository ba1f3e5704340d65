#include "framework/gui/Aligrid.h"

#include <algorithm>

#include "framework/core/Errors.h"
#include "framework/gui/GridCells.h"

// The grid's shape (how many columns and rows, the fixed ones, widths and heights, their scaling)
// and its cell source are the same on every system; what the system does when they change is
// LayoutChanged and CellsChanged, beside the grid's window.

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

}  // namespace fw
