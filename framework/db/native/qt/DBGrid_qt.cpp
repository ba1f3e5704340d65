// The Qt side of the data grid: a table view over a model that reads each cell from the data set
// when it is painted, with a header whose sections the user can drag wider and to other places.
#include "framework/db/DBGrid.h"

#include <algorithm>

#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

#include "framework/db/native/NativeDBGrid.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace fw {

namespace {

QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Reads every cell from the data set as it is painted, by the field index of its column.
class DBGridModel : public QAbstractTableModel {
 public:
  void Attach(TDBGrid* grid) {
    beginResetModel();
    FGrid = grid;
    endResetModel();
  }

  int rowCount(const QModelIndex& parent) const override {
    if (parent.isValid() || !FGrid) return 0;
    const TDataSet* ds = FGrid->DataSet();
    return ds ? ds->RecordCount() : 0;
  }

  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() || !FGrid ? 0 : static_cast<int>(FGrid->ShownFields().size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid() || !FGrid) return {};
    const int field = FGrid->ShownFields()[static_cast<std::size_t>(index.column())];
    const TDataSet* ds = FGrid->DataSet();
    if (field < 0 || !ds) return {};
    // As text, so that numbers show with "." whatever the locale.
    return Q(ds->Value(index.row(), field).ToString());
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !FGrid) return {};
    if (section < 0 || section >= FGrid->Columns().Count()) return {};
    return Q(FGrid->Columns().Items(section)->Title().Caption());
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void TitleChanged(int section) { emit headerDataChanged(Qt::Horizontal, section, section); }

 private:
  TDBGrid* FGrid = nullptr;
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

// The view. A section the user drags to another place is put back at once and the grid moves
// its column instead, so that the header's order is always the order of Columns.
class DBGridView : public QTableView, public TNativeDBGrid {
 public:
  DBGridView() {
    setModel(&FModel);
    setItemDelegate(new DBGridDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
      if (!FApplying && FGrid) DBGridEvents::ColumnResized(*FGrid, section, size);
    });
    connect(header, &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
      if (FApplying || !FGrid) return;
      FApplying = true;
      horizontalHeader()->moveSection(to, from);
      FApplying = false;
      DBGridEvents::ColumnMoved(*FGrid, from, to);
    });
  }
  ~DBGridView() override { setModel(nullptr); }

  // After the grid is made.
  void Attach(TDBGrid* grid) {
    FGrid = grid;
    FModel.Attach(grid);
  }

  void ShowColumns() override {
    FApplying = true;
    FModel.Reset();
    QHeaderView* header = horizontalHeader();
    for (int i = 0; i < FGrid->Columns().Count() && i < header->count(); ++i)
      header->resizeSection(i, FGrid->Columns().Items(i)->Width());
    FApplying = false;
  }
  void ShowWidth(int index) override {
    FApplying = true;
    horizontalHeader()->resizeSection(index, FGrid->Columns().Items(index)->Width());
    FApplying = false;
  }
  void ShowTitle(int index) override { FModel.TitleChanged(index); }

  int TopRow() const override { return std::max(0, rowAt(0)); }
  int VisibleRowCount() const override {
    return viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize());
  }
  void ScrollToRow(int row) override { verticalScrollBar()->setValue(row); }
  void RepaintNow() override { viewport()->repaint(); }
  void Release() noexcept override {
    FModel.Attach(nullptr);
    FGrid = nullptr;
  }

 private:
  TDBGrid* FGrid = nullptr;
  DBGridModel FModel;
  bool FApplying = false;
};

}  // namespace

TDBGrid::TDBGrid(TComponent* owner)
    : TControl(owner, QtNative(std::make_unique<DBGridView>())),
      FView(WidgetAs<DBGridView>(*this)) {
  WidgetAs<DBGridView>(*this)->Attach(this);
  Init();
}

}  // namespace fw
