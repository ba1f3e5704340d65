// The grid's cells, as the program and the form-state store rely on it, run on both builds (Qt's offscreen
// platform in the Linux suite, Windows' own controls under Wine in the Windows one). Nothing here
// looks at a toolkit; the user's input comes through UserInput.h.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "framework/core/Errors.h"
#include "framework/gui/Aligrid.h"
#include "framework/gui/Colors.h"
#include "framework/gui/GridCells.h"
#include "tests/gui/ControlsFixture.h"
#include "tests/support/ErrorText.h"

namespace {

using fwtest::BothSystems;
using fwtest::Texts;

class CountingSource : public fw::TGridCellSource {
 public:
  std::string_view CellText(int col, int row, std::string& scratch) const override {
    scratch = std::to_string(col) + ":" + std::to_string(row);
    return scratch;
  }
};

TEST_F(BothSystems, GridCellsColoursAndSource) {
  auto* grid = Put<fw::TStringAlignGrid>(300, 200);
  grid->SetColCount(2);
  grid->SetFixedCols(0);
  grid->SetFixedRows(0);
  grid->SetRowCount(2000000);
  EXPECT_EQ(grid->RowCount(), 2000000);
  grid->SetCellInt(0, 1999999, -42);
  grid->SetCells(1, 0, "ENTITIES");
  grid->SetColorCell(1, 0, fw::clLime);
  EXPECT_EQ(grid->Cells(0, 1999999), "-42");
  EXPECT_EQ(grid->Cells(1, 0), "ENTITIES");
  EXPECT_EQ(grid->ColorCell(1, 0), fw::clLime);
  EXPECT_EQ(grid->ColorCell(0, 0), fw::clNone);
  EXPECT_EQ(ErrorText<fw::EListError>([&] { grid->Cells(2, 0); }),
            "Listenindex überschreitet das Maximum (2)");
  EXPECT_EQ(ErrorText<fw::EListError>([&] { grid->SetColorCell(0, 2000000, fw::clRed); }),
            "Listenindex überschreitet das Maximum (2000000)");
  Show();
  grid->SetTopRow(1999999);  // scrolled to the very end: the last rows fill the view
  EXPECT_GT(grid->TopRow(), 1990000);
  EXPECT_EQ(grid->TopRow() + grid->VisibleRowCount(), 2000000);
  EXPECT_GT(grid->CellRect(0, 1999999).Height, 0);
  EXPECT_TRUE(grid->CellRect(0, 0).Empty()) << "the first row is out of view";
  grid->SetTopRow(0);
  grid->SetRowCount(3);
  grid->SetRowCount(5);
  EXPECT_EQ(grid->Cells(1, 4), "") << "rows that are added are empty";
  EXPECT_EQ(grid->ColorCell(1, 4), fw::clNone);
  fw::TStringAlignGrid fresh(nullptr);
  CountingSource source;
  fresh.SetCellSource(&source);
  EXPECT_EQ(fresh.Cells(3, 4), "3:4");
  fresh.SetCells(3, 0, "own");
  EXPECT_EQ(fresh.Cells(3, 4), "") << "a column with texts of its own shows only those";
  EXPECT_EQ(fresh.Cells(2, 4), "2:4");
  Show();
  grid->SetTopRow(2);
  EXPECT_EQ(grid->TopRow(), 0) << "five rows all fit";
  EXPECT_TRUE(grid->CellRect(1, 0).Width > 0);
}

}  // namespace
