// TDBGrid: a grid that shows the records of its data source's data set, one column per TColumn
// of its Columns.
//
// The view is a Qt table view over a model that reads each cell from the data set when it is
// painted: no item or widget per cell, so a table of millions of rows scrolls like a short one.
// The grid only shows data; its cells are not editable.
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
// dragged in the view's header are the columns' widths. Scaling a form scales the widths.
// An index outside the columns raises EListError.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/db/DataSet.h"
#include "framework/gui/Control.h"

class QTableView;

namespace fw {

class TDBGrid;
class TDBGridColumns;
class DBGridModel;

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
  // Removes and frees every column.
  void Clear();
  // One column per field of the open data set, in field order (none when it is closed).
  void RebuildColumns();
  TDBGrid& Grid() const noexcept { return FGrid; }

 private:
  friend class TDBGrid;
  friend class TColumn;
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

  QTableView* View() const noexcept { return FView; }

  void ChangeScale(int m, int d) override;

 private:
  friend class TDBGridColumns;
  friend class TColumn;
  friend class DBGridModel;
  class Link;

  // Columns added, removed, reordered or bound to another field.
  void LayoutChanged();
  void WidthChanged(int index);
  void TitleChanged(int index);
  void DataChanged();
  void ApplyWidths();

  QTableView* FView;  // the control's widget
  std::unique_ptr<DBGridModel> FModel;
  std::unique_ptr<Link> FLink;
  TDBGridColumns FColumns{*this};
  TDataSource* FDataSource = nullptr;
  bool FApplyingWidths = false;
};

}  // namespace fw
