// TStringAlignGrid: a grid of text cells with a background colour per cell.
//
// Built for millions of rows: the cells live in compact storage (short texts inside a 4- or
// 8-byte cell, longer ones in a shared text arena; colours as one byte per cell into a small
// colour table; see GridCells.h), and the view paints only the rows it shows, all of one height. Setting a cell allocates
// nothing per cell and sends no signal: the view is repainted once when the event loop next runs.
//
// Cells are selectable (a current cell, moved with the mouse and the keys) but not editable.
// Fixed rows and columns are painted in clBtnFace and cannot be selected; they scroll with the
// rest. Indexes outside 0..ColCount()-1 / 0..RowCount()-1 raise EListError. A cell's text longer
// than 2 GiB, or text beyond the 2 GiB the storage addresses in all, raises fw::Exception.
//
// Defaults: 5 columns of 64, 5 rows of 24, one fixed row and one fixed column, lines of 1 pixel
// between all cells.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Errors.h"
#include "framework/gui/Colors.h"
#include "framework/gui/Control.h"
#include "framework/gui/GridCells.h"

namespace fw {

class GridView;
class TNativeGridView;

// Texts a grid can show without holding them: the grid asks for a cell's text when it needs it
// (to paint it, or for Cells). The source must answer for every cell of the grid's size; the
// text may live in scratch, which the grid keeps until its next request.
class TGridCellSource {
 public:
  virtual ~TGridCellSource() = default;
  virtual std::string_view CellText(int col, int row, std::string& scratch) const = 0;
};

class TStringAlignGrid : public TControl {
 public:
  explicit TStringAlignGrid(TComponent* owner);
  ~TStringAlignGrid() override;

  int ColCount() const;
  void SetColCount(int count);
  // Exactly count rows from then on; rows that are added are empty and have no colour.
  int RowCount() const;
  void SetRowCount(int count);

  int FixedCols() const noexcept { return FFixedCols; }
  void SetFixedCols(int count);
  int FixedRows() const noexcept { return FFixedRows; }
  void SetFixedRows(int count);

  int DefaultColWidth() const noexcept { return FDefaultColWidth; }
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  int DefaultRowHeight() const noexcept { return FDefaultRowHeight; }

  std::string Cells(int col, int row) const { return std::string(CellView(col, row)); }
  // Valid until the cell or the grid's size changes, and, for a cell of the source, until the
  // next CellView.
  std::string_view CellView(int col, int row) const {
    CheckCell(col, row);
    return Text(col, row);
  }
  void SetCells(int col, int row, std::string_view text) {
    CheckCell(col, row);
    FCells->SetText(col, row, text);
    CellsChanged();
  }
  // The cell's text becomes value in decimal, with no leading blanks or zeros.
  void SetCellInt(int col, int row, int value) {
    char buf[16];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    SetCells(col, row, std::string_view(buf, static_cast<std::size_t>(result.ptr - buf)));
  }

  // Borrowed; nullptr detaches it. While a source is set, a column in which the grid holds no
  // text of its own (no SetCells since it was created) shows the source's texts; a column that
  // has texts of its own shows only those. Colours are always the grid's own.
  void SetCellSource(const TGridCellSource* source);
  const TGridCellSource* CellSource() const noexcept { return FSource; }

  // clNone when the cell has no colour of its own.
  TColor ColorCell(int col, int row) const {
    CheckCell(col, row);
    return FCells->Color(col, row);
  }
  // The cell's background is painted in color from then on, whatever its text; clNone clears it.
  void SetColorCell(int col, int row, TColor color) {
    CheckCell(col, row);
    FCells->SetColor(col, row, color);
    CellsChanged();
  }

  // Current cell.
  int Col() const noexcept { return FCol; }
  int Row() const noexcept { return FRow; }
  void SetCol(int col);
  void SetRow(int row);

  // First row shown at the top, and how many rows fit completely.
  int TopRow() const noexcept { return FTopRow; }
  void SetTopRow(int row);
  int VisibleRowCount() const;

  // The cell's rectangle in the view's viewport (empty when it is not in view).
  TRect CellRect(int col, int row) const;

  // Bytes the cell storage holds (slots, colours, text arena), for the memory check.
  std::size_t StorageBytes() const;

  void ChangeScale(int m, int d) override;

 protected:
  void Resized() override;
  void FontChanged() override;

 private:
  friend class GridView;
  void CheckCell(int col, int row) const {
    if (static_cast<unsigned>(col) >= static_cast<unsigned>(FCells->Cols()))
      throw EListError::IndexOutOfBounds(col);
    if (static_cast<unsigned>(row) >= static_cast<unsigned>(FCells->Rows()))
      throw EListError::IndexOutOfBounds(row);
  }
  std::string_view Text(int col, int row) const {
    if (FSource && !FCells->HasOwnTexts(col)) return FSource->CellText(col, row, FScratch);
    return FCells->Text(col, row);
  }
  // One repaint when the event loop next runs, however many cells change before that.
  void CellsChanged() {
    if (!FRepaintPending) ScheduleRepaint();
  }
  void ScheduleRepaint();
  void LayoutChanged();
  void ClampSelection();
  // Where the cells lie, for a view scrolled hscroll pixels to the left: a row's height with its
  // grid line, a column's left edge, all columns' width, the rows that fit into height pixels,
  // the cell under a point of the view (false: none).
  int Pitch() const noexcept { return FDefaultRowHeight + FGridLineWidth; }
  // A cell a view shows, as both systems paint it: its rectangle in the view, the room its text
  // is drawn in (two pixels in from each side), the colour it is filled with (its own, a fixed
  // cell's clBtnFace, or clNone: the view's background) and whether it is the current cell.
  struct TCellInView {
    int Col = 0, Row = 0;
    TRect Cell, Room;
    TColor Fill = clNone;
    bool Current = false;
  };
  // Calls paint(const TCellInView&) for every cell that a view of width x height pixels, scrolled
  // hscroll pixels to the left, shows, row by row from TopRow; each cell's grid lines lie right
  // of it and below it.
  template <class Paint>
  void ForEachCellInView(int width, int height, int hscroll, Paint&& paint) const {
    const int rowHeight = FDefaultRowHeight, line = FGridLineWidth, pitch = Pitch();
    const int first = FTopRow;
    const int last = std::min(FCells->Rows(), first + height / std::max(1, pitch) + 1);
    TCellInView c;
    for (int row = first; row < last; ++row) {
      const int y = (row - first) * pitch;
      int x = -hscroll;
      for (int col = 0; col < FCells->Cols() && x < width; ++col) {
        const int w = ColWidths(col);
        if (x + w + line > 0) {
          c.Col = col;
          c.Row = row;
          c.Cell = TRect{x, y, w, rowHeight};
          c.Room = TRect{x + 2, y, w - 4, rowHeight};
          const TColor own = FCells->Color(col, row);
          c.Fill = own != clNone                            ? own
                   : (col < FFixedCols || row < FFixedRows) ? clBtnFace
                                                            : clNone;
          c.Current = col == FCol && row == FRow;
          paint(static_cast<const TCellInView&>(c));
        }
        x += w + line;
      }
    }
  }
  int ColumnX(int col, int hscroll) const;
  int TotalWidth() const;
  int FullyVisibleRows(int height) const;
  bool CellAt(int x, int y, int hscroll, int& col, int& row) const;
  void ScrollIntoView(int col, int row);
  // The keys that move the current cell: it moves as the key says (Home and End with Ctrl to the
  // first and last row, else column), stays out of the fixed cells and scrolls into view.
  enum class TMoveKey { Up, Down, Left, Right, PageUp, PageDown, Home, End };
  void MoveByKey(TMoveKey key, bool ctrl);

  std::unique_ptr<GridCells> FCells;
  const TGridCellSource* FSource = nullptr;
  mutable std::string FScratch;
  std::vector<int> FColWidths;
  TNativeGridView* FView;  // the system's view: the widget itself, owned by TControl
  int FFixedCols = 1;
  int FFixedRows = 1;
  int FDefaultColWidth = 64;
  int FDefaultRowHeight = 24;
  int FGridLineWidth = 1;
  int FCol = 1;
  int FRow = 1;
  int FTopRow = 0;
  bool FRepaintPending = false;
};

}  // namespace fw
