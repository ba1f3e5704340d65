// TDBGrid, its columns and their rules, the same on every system; the system's view shows them
// (native/NativeDBGrid.h).
#include "framework/db/DBGrid.h"

#include <algorithm>

#include "framework/db/native/NativeDBGrid.h"

namespace fw {

class TDBGrid::Link : public TDataLink {
 public:
  explicit Link(TDBGrid& grid) : FGrid(grid) {}
  void DataChanged() override { FGrid.DataChanged(); }
  void SourceGone() override {
    FGrid.FDataSource = nullptr;
    FGrid.DataChanged();
  }

 private:
  TDBGrid& FGrid;
};

// ---- TColumnTitle, TColumn ----

std::string TColumnTitle::Caption() const { return FCaption ? *FCaption : FColumn.FieldName(); }

void TColumnTitle::SetCaption(std::string caption) {
  FCaption = std::move(caption);
  FColumn.Changed(false);
}

TColumn::TColumn() = default;
TColumn::~TColumn() = default;

void TColumn::SetFieldName(std::string name) {
  FFieldName = std::move(name);
  Changed(true);
}

TField* TColumn::Field() const {
  const TDBGrid* grid = Grid();
  const TDataSet* ds = grid ? grid->DataSet() : nullptr;
  return ds && !FFieldName.empty() ? ds->FindField(FFieldName) : nullptr;
}

void TColumn::SetField(TField* field) { SetFieldName(field ? field->FieldName() : std::string()); }

void TColumn::SetWidth(int width) {
  FWidth = std::max(0, width);
  if (FCollection) FCollection->FGrid.WidthChanged(FCollection->IndexOf(this));
}

void TColumn::Assign(const TColumn& source) {
  if (&source == this) return;
  FFieldName = source.FFieldName;
  FTitle.FCaption = source.FTitle.FCaption;
  FWidth = source.FWidth;
  Changed(true);
}

TDBGrid* TColumn::Grid() const noexcept { return FCollection ? &FCollection->FGrid : nullptr; }

void TColumn::Changed(bool layout) {
  if (!FCollection) return;
  if (layout)
    FCollection->FGrid.LayoutChanged();
  else
    FCollection->FGrid.TitleChanged(FCollection->IndexOf(this));
}

// ---- TDBGridColumns ----

TColumn* TDBGridColumns::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError::IndexOutOfBounds(index);
  return FItems[static_cast<std::size_t>(index)].get();
}

TColumn* TDBGridColumns::Add() {
  FItems.push_back(std::make_unique<TColumn>());
  TColumn* c = FItems.back().get();
  c->FCollection = this;
  FGrid.LayoutChanged();
  return c;
}

void TDBGridColumns::Move(int from, int to) {
  Items(from);
  Items(to);
  if (from == to) return;
  auto item = std::move(FItems[static_cast<std::size_t>(from)]);
  FItems.erase(FItems.begin() + from);
  FItems.insert(FItems.begin() + to, std::move(item));
  FGrid.LayoutChanged();
}

void TDBGridColumns::Clear() {
  FItems.clear();
  FGrid.LayoutChanged();
}

void TDBGridColumns::RebuildColumns() {
  FItems.clear();
  if (const TDataSet* ds = FGrid.DataSet()) {
    for (int i = 0; i < ds->FieldCount(); ++i) {
      FItems.push_back(std::make_unique<TColumn>());
      FItems.back()->FCollection = this;
      FItems.back()->FFieldName = ds->Fields(i)->FieldName();
    }
  }
  FGrid.LayoutChanged();
}

int TDBGridColumns::IndexOf(const TColumn* column) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == column) return static_cast<int>(i);
  return -1;
}

// ---- TDBGrid ----

// The constructor, which makes the system's view, is the system's (native/*/DBGrid_*.cpp); it
// calls Init.

void TDBGrid::Init() {
  FLink = std::make_unique<Link>(*this);
  LayoutChanged();
}

TDBGrid::~TDBGrid() {
  if (FDataSource) FDataSource->RemoveLink(FLink.get());
  FView->Release();
}

void TDBGrid::SetDataSource(TDataSource* source) {
  if (source == FDataSource) return;
  if (FDataSource) FDataSource->RemoveLink(FLink.get());
  FDataSource = source;
  if (FDataSource) FDataSource->AddLink(FLink.get());
  DataChanged();
}

int TDBGrid::TopRow() const { return FView->TopRow(); }
int TDBGrid::VisibleRowCount() const { return FView->VisibleRowCount(); }
void TDBGrid::ScrollToRow(int row) { FView->ScrollToRow(row); }
void TDBGrid::Repaint() { FView->RepaintNow(); }

void TDBGrid::ChangeScale(int m, int d) {
  TControl::ChangeScale(m, d);
  for (const auto& c : FColumns.FItems) c->FWidth = MulDiv(c->FWidth, m, d);
  for (int i = 0; i < FColumns.Count(); ++i) FView->ShowWidth(i);
}

void TDBGrid::LayoutChanged() {
  FShownFields.clear();
  for (const auto& c : FColumns.FItems) {
    const TField* f = c->Field();
    FShownFields.push_back(f ? f->Index() : -1);
  }
  FView->ShowColumns();
}

void TDBGrid::WidthChanged(int index) {
  if (index >= 0) FView->ShowWidth(index);
}

void TDBGrid::TitleChanged(int index) {
  if (index >= 0) FView->ShowTitle(index);
}

void TDBGrid::DataChanged() { LayoutChanged(); }

void DBGridEvents::ColumnResized(TDBGrid& grid, int index, int width) {
  if (index < 0 || index >= grid.FColumns.Count()) return;
  grid.FColumns.FItems[static_cast<std::size_t>(index)]->FWidth = std::max(0, width);
}

void DBGridEvents::ColumnMoved(TDBGrid& grid, int from, int to) {
  const int count = grid.FColumns.Count();
  if (from < 0 || from >= count || to < 0 || to >= count) return;
  if (from == to)
    grid.LayoutChanged();
  else
    grid.FColumns.Move(from, to);
}

}  // namespace fw
