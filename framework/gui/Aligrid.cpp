#include "framework/gui/Aligrid.h"

#include <QAbstractScrollArea>
#include <QRect>

#include "framework/core/Errors.h"

namespace fw {

// Cell storage and view: being written; the accessors below are placeholders until then.
class GridCells {};
class GridView : public QAbstractScrollArea {};

TStringAlignGrid::TStringAlignGrid(TComponent* owner)
    : TControl(owner, std::make_unique<GridView>()), FCells(std::make_unique<GridCells>()),
      FView(static_cast<GridView*>(Widget())) {}
TStringAlignGrid::~TStringAlignGrid() = default;
int TStringAlignGrid::ColCount() const { return 0; }
void TStringAlignGrid::SetColCount(int) {}
int TStringAlignGrid::RowCount() const { return 0; }
void TStringAlignGrid::SetRowCount(int) {}
void TStringAlignGrid::SetFixedCols(int) {}
void TStringAlignGrid::SetFixedRows(int) {}
void TStringAlignGrid::SetDefaultColWidth(int) {}
int TStringAlignGrid::ColWidths(int) const { return 0; }
void TStringAlignGrid::SetColWidths(int, int) {}
void TStringAlignGrid::SetDefaultRowHeight(int) {}
void TStringAlignGrid::SetGridLineWidth(int) {}
std::string TStringAlignGrid::Cells(int, int) const { return {}; }
std::string_view TStringAlignGrid::CellView(int, int) const { return {}; }
void TStringAlignGrid::SetCells(int, int, std::string_view) {}
void TStringAlignGrid::SetCellInt(int, int, int) {}
TColor TStringAlignGrid::ColorCell(int, int) const { return clNone; }
void TStringAlignGrid::SetColorCell(int, int, TColor) {}
void TStringAlignGrid::SetCol(int) {}
void TStringAlignGrid::SetRow(int) {}
void TStringAlignGrid::SetTopRow(int) {}
int TStringAlignGrid::VisibleRowCount() const { return 0; }
QRect TStringAlignGrid::CellRect(int, int) const { return {}; }
QAbstractScrollArea* TStringAlignGrid::View() const { return FView; }
std::size_t TStringAlignGrid::StorageBytes() const { return 0; }
void TStringAlignGrid::ChangeScale(int m, int d) { TControl::ChangeScale(m, d); }
void TStringAlignGrid::Resized() {}
void TStringAlignGrid::FontChanged() {}

}  // namespace fw
