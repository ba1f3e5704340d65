#include "framework/db/DBGrid.h"
#include "framework/gui/native/qt/QtAccess.h"

#include <algorithm>

#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace fw {

namespace {

QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

// Reads every cell from the data set as it is painted; keeps only the field index per column.
class DBGridModel : public QAbstractTableModel {
 public:
  explicit DBGridModel(TDBGrid& grid) : FGrid(grid) {}

  int rowCount(const QModelIndex& parent) const override {
    if (parent.isValid()) return 0;
    const TDataSet* ds = FGrid.DataSet();
    return ds ? ds->RecordCount() : 0;
  }

  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(FFieldIndex.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const int field = FFieldIndex[static_cast<std::size_t>(index.column())];
    const TDataSet* ds = FGrid.DataSet();
    if (field < 0 || !ds) return {};
    // As text, so that numbers show with "." whatever the locale.
    return Q(ds->Value(index.row(), field).ToString());
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    if (section < 0 || section >= FGrid.Columns().Count()) return {};
    return Q(FGrid.Columns().Items(section)->Title().Caption());
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

  void Reset() {
    beginResetModel();
    FFieldIndex.clear();
    for (int i = 0; i < FGrid.Columns().Count(); ++i) {
      const TField* f = FGrid.Columns().Items(i)->Field();
      FFieldIndex.push_back(f ? f->Index() : -1);
    }
    endResetModel();
  }

  void TitleChanged(int section) { emit headerDataChanged(Qt::Horizontal, section, section); }

 private:
  TDBGrid& FGrid;
  std::vector<int> FFieldIndex;
};

// Paints a cell's text at its baseline, without the text layout of Qt's standard delegate, which
// costs most of a repaint on a large view; only a text that may run past its cell is clipped.
class DBGridDelegate : public QAbstractItemDelegate {
 public:
  using QAbstractItemDelegate::QAbstractItemDelegate;

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) p->fillRect(option.rect, option.palette.brush(QPalette::Highlight));
    const QString text = index.data().toString();
    if (text.isEmpty()) return;
    const QFontMetrics& metrics = option.fontMetrics;
    const QRect room = option.rect.adjusted(2, 0, -2, 0);
    const int baseline = room.top() + (room.height() - metrics.height()) / 2 + metrics.ascent();
    const bool mayOverflow =
        static_cast<long long>(text.size()) * std::max(1, metrics.maxWidth()) > room.width();
    p->save();
    p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    if (mayOverflow) p->setClipRect(room);
    p->drawText(QPoint(room.left(), baseline), text);
    p->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return QSize(TColumn::DefaultWidth, option.fontMetrics.height() + 4);
  }
};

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

TDBGrid::TDBGrid(TComponent* owner)
    : TControl(owner, QtNative(std::make_unique<QTableView>())),
      FView(WidgetAs<QTableView>(*this)),
      FModel(std::make_unique<DBGridModel>(*this)),
      FLink(std::make_unique<Link>(*this)) {
  FView->setModel(FModel.get());
  FView->setItemDelegate(new DBGridDelegate(FView));
  FView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FView->setWordWrap(false);
  FView->verticalHeader()->hide();
  FView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FView->verticalHeader()->setDefaultSectionSize(QFontMetrics(FView->font()).height() + 4);
  FView->horizontalHeader()->setSectionsMovable(false);
  FView->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  QObject::connect(FView->horizontalHeader(), &QHeaderView::sectionResized, FView,
                   [this](int section, int, int size) {
                     if (FApplyingWidths || section < 0 || section >= FColumns.Count()) return;
                     FColumns.FItems[static_cast<std::size_t>(section)]->FWidth = size;
                   });
}

TDBGrid::~TDBGrid() {
  if (FDataSource) FDataSource->RemoveLink(FLink.get());
  FView->setModel(nullptr);
}

void TDBGrid::SetDataSource(TDataSource* source) {
  if (source == FDataSource) return;
  if (FDataSource) FDataSource->RemoveLink(FLink.get());
  FDataSource = source;
  if (FDataSource) FDataSource->AddLink(FLink.get());
  DataChanged();
}

void TDBGrid::ChangeScale(int m, int d) {
  TControl::ChangeScale(m, d);
  for (const auto& c : FColumns.FItems) c->FWidth = MulDiv(c->FWidth, m, d);
  ApplyWidths();
}

void TDBGrid::LayoutChanged() {
  FModel->Reset();
  ApplyWidths();
}

void TDBGrid::WidthChanged(int index) {
  if (index < 0) return;
  FApplyingWidths = true;
  FView->horizontalHeader()->resizeSection(index, FColumns.Items(index)->Width());
  FApplyingWidths = false;
}

void TDBGrid::TitleChanged(int index) {
  if (index >= 0) FModel->TitleChanged(index);
}

void TDBGrid::DataChanged() { LayoutChanged(); }

void TDBGrid::ApplyWidths() {
  FApplyingWidths = true;
  QHeaderView* header = FView->horizontalHeader();
  for (int i = 0; i < FColumns.Count() && i < header->count(); ++i)
    header->resizeSection(i, FColumns.FItems[static_cast<std::size_t>(i)]->FWidth);
  FApplyingWidths = false;
}

}  // namespace fw
