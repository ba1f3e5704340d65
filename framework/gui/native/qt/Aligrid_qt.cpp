/*
 * Paints a string grid into the viewport of a Qt scroll area and turns scroll bar, mouse and key
 * input into changes of the grid. The grid holds the cells, the selection, the column widths and
 * the top row; the view reads them anew at each paint. The vertical bar counts rows and is copied
 * to FTopRow when it moves, while the horizontal bar counts pixels and is itself the record of
 * that offset. UpdateScrollBars must run after a change of row count, column widths or viewport
 * size, or the bars keep their old ranges.
 */
#include "framework/gui/Aligrid.h"

#include <algorithm>
#include <charconv>

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRect>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QTimer>

#include "framework/core/Errors.h"
#include "framework/gui/GridCells.h"
#include "framework/gui/native/NativeGridView.h"
#include "framework/gui/native/qt/ShownText.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace fw {

// Paints the rows in view straight from the cell storage; nothing is kept per cell or per row.
class GridView : public QAbstractScrollArea, public TNativeGridView {
 public:
  // The grid is still being built when this runs, so the pointer is stored and not yet used; the
  // handlers connected here read it when a bar moves.
  explicit GridView(TStringAlignGrid* grid) : FGrid(grid) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    // The paint covers the whole viewport, so nothing underneath needs painting first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(1);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
      FGrid->FTopRow = value;
      viewport()->update();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { viewport()->update(); });
  }

  int Pitch() const { return FGrid->Pitch(); }
  int FullyVisibleRows() const { return FGrid->FullyVisibleRows(viewport()->height()); }
  int ColumnX(int col) const { return FGrid->ColumnX(col, horizontalScrollBar()->value()); }
  int TotalWidth() const { return FGrid->TotalWidth(); }

  TRect CellArea() const override { return FromQRect(viewport()->rect()); }
  int HorizontalScroll() const override { return horizontalScrollBar()->value(); }
  // The bar holds row to its range, so FTopRow is read back from it: with 100 rows and 20 fully
  // visible, ScrollToRow(95) ends at 80.
  void ScrollToRow(int row) override {
    verticalScrollBar()->setValue(row);
    FGrid->FTopRow = verticalScrollBar()->value();
  }
  void ScrollToX(int x) override { horizontalScrollBar()->setValue(x); }
  void RepaintCells() override { viewport()->update(); }
  void RepaintWhenIdle() override {
    // The zero timer fires once the waiting events are handled. The flag is cleared before the
    // repaint, so a later change can ask for another one; with this as context, the call is
    // dropped if the view is gone by then.
    QTimer::singleShot(0, this, [this] {
      FGrid->FRepaintPending = false;
      viewport()->update();
    });
  }

  void UpdateScrollBars() override {
    int rows = FGrid->RowCount();
    int visible = FullyVisibleRows();
    QScrollBar* v = verticalScrollBar();
    v->setPageStep(visible);
    // The last top row is the one that still fills the view: 100 rows with 20 visible give 0 to
    // 80, and fewer rows than fit give 0 to 0, which leaves nothing to scroll.
    v->setRange(0, std::max(0, rows - visible));
    QScrollBar* h = horizontalScrollBar();
    h->setPageStep(viewport()->width());
    h->setRange(0, std::max(0, TotalWidth() - viewport()->width()));
    // A smaller range can pull the bar's value down, so the top row follows the bar.
    FGrid->FTopRow = v->value();
  }

  // Cell under a viewport point, or false.
  bool CellAt(QPoint p, int& col, int& row) const {
    return FGrid->CellAt(p.x(), p.y(), horizontalScrollBar()->value(), col, row);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(viewport());
    const QPalette& pal = palette();
    QRect area = viewport()->rect();
    // The viewport is marked opaque and Qt does not erase it, so the parts right of the last
    // column and below the last row need this fill too.
    p.fillRect(area, pal.color(QPalette::Base));
    const int rowHeight = FGrid->FDefaultRowHeight, line = FGrid->FGridLineWidth,
              pitch = FGrid->Pitch();
    QColor lineColor = pal.color(QPalette::Mid);
    QColor textColor = pal.color(QPalette::WindowText);
    p.setPen(textColor);
    // Texts are drawn at a baseline, without layout; only one that may run past its cell is
    // clipped to it.
    const QFontMetrics metrics(font());
    // Centres the font's height in the row: a row of 24 pixels with a font 16 high and an ascent
    // of 12 puts the baseline at 4 + 12 = 16 below the cell's top.
    const int baseline = (rowHeight - metrics.height()) / 2 + metrics.ascent();
    const int widestChar = std::max(1, metrics.maxWidth());
    const bool focused = hasFocus();
    FGrid->ForEachCellInView(
        area.width(), area.height(), horizontalScrollBar()->value(),
        [&](const TStringAlignGrid::TCellInView& c) {
          const QRect cell = ToQRect(c.Cell);
          if (c.Fill != clNone) p.fillRect(cell, ColorToQColor(c.Fill));
          std::string_view text = FGrid->Text(c.Col, c.Row);
          if (!text.empty()) {
            const QRect room = ToQRect(c.Room);
            // No glyph is narrower than a pixel, so a room of w pixels shows at most w + 1
            // characters of at most 4 bytes: laying out more of a long text only costs time.
            const std::size_t most = 4 * (static_cast<std::size_t>(std::max(0, room.width())) + 1);
            // A room of 50 pixels gives most = 4 * 51 = 204 bytes. A negative width is raised to 0
            // before the cast, which would otherwise make it a huge number.
            QString shown = ShownText(text, most);
            // A text cut short ends in an ellipsis that can be seen, at the cell's edge.
            if (text.size() > most) shown = metrics.elidedText(shown, Qt::ElideRight, room.width());
            // A cheap upper estimate instead of measuring: 10 characters at a widest of 12 pixels
            // count as 120, so a room of 100 gets the clip even if the text would fit.
            bool mayOverflow = static_cast<long long>(shown.size()) * widestChar > room.width();
            if (mayOverflow) {
              p.save();
              p.setClipRect(room);
            }
            p.drawText(QPoint(room.left(), cell.top() + baseline), shown);
            if (mayOverflow) p.restore();
          }
          // The lines lie outside the cell, right of it and below it. With a row height of 20, a
          // line of 1 and a pitch of 21, the vertical one also fills the corner.
          if (line > 0) {
            p.fillRect(QRect(cell.x() + cell.width(), cell.y(), line, pitch), lineColor);
            p.fillRect(QRect(cell.x(), cell.y() + rowHeight, cell.width(), line), lineColor);
          }
          if (focused && c.Current) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect = cell.adjusted(1, 1, -1, -1);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
          }
        });
  }

  void resizeEvent(QResizeEvent* event) override {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
  }

  void mousePressEvent(QMouseEvent* event) override {
    int col = 0, row = 0;
    // CellAt is asked first because col and row mean something only when it succeeds. A press on a
    // fixed column or row leaves the selection alone.
    if (event->button() == Qt::LeftButton && CellAt(event->position().toPoint(), col, row) &&
        col >= FGrid->FFixedCols && row >= FGrid->FFixedRows) {
      FGrid->FCol = col;
      FGrid->FRow = row;
      viewport()->update();
    }
    QAbstractScrollArea::mousePressEvent(event);
  }

  void keyPressEvent(QKeyEvent* event) override {
    using K = TStringAlignGrid::TMoveKey;
    K key;
    switch (event->key()) {
      case Qt::Key_Up:
        key = K::Up;
        break;
      case Qt::Key_Down:
        key = K::Down;
        break;
      case Qt::Key_Left:
        key = K::Left;
        break;
      case Qt::Key_Right:
        key = K::Right;
        break;
      case Qt::Key_PageUp:
        key = K::PageUp;
        break;
      case Qt::Key_PageDown:
        key = K::PageDown;
        break;
      case Qt::Key_Home:
        key = K::Home;
        break;
      case Qt::Key_End:
        key = K::End;
        break;
      default:
        // Other keys go to Qt, and the return keeps key from being used unset. The keys above must
        // not reach the base class, which would scroll by them itself.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    FGrid->MoveByKey(key, event->modifiers() & Qt::ControlModifier);
    viewport()->update();
  }

  void focusInEvent(QFocusEvent* event) override {
    QAbstractScrollArea::focusInEvent(event);
    // The focus frame is drawn only while the view has the focus, so gaining or losing it needs a
    // repaint.
    viewport()->update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
  }

 private:
  TStringAlignGrid* FGrid;
};

TStringAlignGrid::TStringAlignGrid(TComponent* owner)
    : TControl(owner, QtNative(std::make_unique<GridView>(this))),
      FCells(std::make_unique<GridCells>(5, 5)),
      FView(WidgetAs<GridView>(*this)) {
  // One width for each of the five columns of the new cells; they must be set before
  // UpdateScrollBars, which asks for the total width.
  FColWidths.assign(5, FDefaultColWidth);
  FView->UpdateScrollBars();
}

TStringAlignGrid::~TStringAlignGrid() = default;

}  // namespace fw
