// TDBGrid: a grid that shows the records of its data source's data set, one column per TColumn
// of its Columns.
//
// The grid keeps its columns and their rules itself (DBGrid.cpp, the same on every system); the
// system's view (native/NativeDBGrid.h: a Qt table view, a report-style list view on Windows)
// shows them and reads each cell from the data set when it is painted: no item or widget per
// cell, so a table of millions of rows scrolls like a short one. The grid only shows data; its
// cells are not editable.
//
// Columns: each TColumn names the field it shows (FieldName), its width in pixels and its title
// (Title().Caption(), the field name until a caption is set). A column is bound to a field by
// name: Field() is the field of that name in the data set that is open now, or nullptr, so a
// column never holds on to a field that a Close has freed. A column whose field is missing stays
// empty. TColumn can also live outside any grid, as a scratch column that holds a copy of another
// (Assign).
//
// The grid owns its columns; Columns().Clear() and destruction free them. The data source is
// borrowed: when the source is destroyed first, the grid lets go of it and shows no rows. Widths
// dragged in the view's header are the columns' widths, and a column dragged to another place in
// the header moves there in Columns. Scaling a form scales the widths.
// An index outside the columns raises EListError.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/db/DataSet.h"
#include "framework/gui/Control.h"

namespace fw {

class TDBGrid;
class TDBGridColumns;
class TNativeDBGrid;
class DBGridEvents;

class TColumn;

class TColumnTitle {
 public:
  // The set caption, else the column's field name.
  std::string Caption() const;
  void SetCaption(std::string caption);

 private:
  friend class TColumn;
  explicit TColumnTitle(TColumn& column) : FColumn(column) {}
  TColumn& FColumn;
  std::optional<std::string> FCaption;
};

class TColumn : public TObject {
 public:
  static constexpr int DefaultWidth = 64;

  // A column of no grid.
  TColumn();
  ~TColumn() override;

  const std::string& FieldName() const noexcept { return FFieldName; }
  void SetFieldName(std::string name);
  TField* Field() const;
  // Binds the column to field (nullptr: to none); FieldName becomes the field's name.
  void SetField(TField* field);

  int Width() const noexcept { return FWidth; }
  void SetWidth(int width);

  TColumnTitle& Title() noexcept { return FTitle; }
  const TColumnTitle& Title() const noexcept { return FTitle; }

  // Takes every setting of source: field name, width and title.
  void Assign(const TColumn& source);

  // The grid whose column this is, or nullptr.
  TDBGrid* Grid() const noexcept;

 private:
  friend class TDBGridColumns;
  friend class TColumnTitle;
  friend class TDBGrid;
  friend class DBGridEvents;
  void Changed(bool layout);

  TDBGridColumns* FCollection = nullptr;
  std::string FFieldName;
  int FWidth = DefaultWidth;
  TColumnTitle FTitle{*this};
};

class TDBGridColumns {
 public:
  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  TColumn* Items(int index) const;
  TColumn* operator[](int index) const { return Items(index); }
  // A new column at the end, bound to no field.
  TColumn* Add();
  // Moves the column at from to index to, the others closing up.
  void Move(int from, int to);
  // Removes and frees every column.
  void Clear();
  // One column per field of the open data set, in field order (none when it is closed).
  void RebuildColumns();
  TDBGrid& Grid() const noexcept { return FGrid; }

 private:
  friend class TDBGrid;
  friend class TColumn;
  friend class DBGridEvents;
  explicit TDBGridColumns(TDBGrid& grid) : FGrid(grid) {}
  int IndexOf(const TColumn* column) const;

  TDBGrid& FGrid;
  std::vector<std::unique_ptr<TColumn>> FItems;
};

class TDBGrid : public TControl {
 public:
  explicit TDBGrid(TComponent* owner);
  ~TDBGrid() override;

  TDBGridColumns& Columns() noexcept { return FColumns; }
  const TDBGridColumns& Columns() const noexcept { return FColumns; }

  TDataSource* DataSource() const noexcept { return FDataSource; }
  void SetDataSource(TDataSource* source);
  // The data source's data set, or nullptr.
  TDataSet* DataSet() const noexcept { return FDataSource ? FDataSource->DataSet() : nullptr; }

  // The first row in view, how many rows the view shows whole, and scrolling a row to the top
  // (as far as the rows reach).
  int TopRow() const;
  int VisibleRowCount() const;
  void ScrollToRow(int row);
  // Paints what changed now, not when the event loop next runs.
  void Repaint();

  void ChangeScale(int m, int d) override;

  // The field index each column shows, -1 for none (what the view reads its cells by).
  const std::vector<int>& ShownFields() const noexcept { return FShownFields; }

 private:
  friend class TDBGridColumns;
  friend class TColumn;
  friend class DBGridEvents;
  class Link;

  // The shared part of the constructor, after the system's view is made.
  void Init();
  // Columns added, removed, reordered or bound to another field.
  void LayoutChanged();
  void WidthChanged(int index);
  void TitleChanged(int index);
  void DataChanged();

  TNativeDBGrid* FView;              // the system's view: the widget itself, owned by TControl
  std::unique_ptr<TDataLink> FLink;  // a Link
  TDBGridColumns FColumns{*this};
  TDataSource* FDataSource = nullptr;
  std::vector<int> FShownFields;
};

}  // namespace fw
