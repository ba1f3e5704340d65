// Helpers for driving a check list box as a user would, and for watching it.
#pragma once

#include <QEvent>
#include <QListWidget>
#include <QObject>
#include <QPoint>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include "framework/gui/CheckListBox.h"
#include "framework/gui/native/qt/QtAccess.h"

// Where the view's style draws the item's check box, in viewport coordinates.
inline QRect CheckIndicatorRect(QListWidget* list, int row) {
  QListWidgetItem* item = list->item(row);
  QStyleOptionViewItem opt;
  opt.initFrom(list->viewport());
  opt.rect = list->visualItemRect(item);
  opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  opt.checkState = item->checkState();
  opt.text = item->text();
  opt.font = list->font();
  opt.fontMetrics = list->fontMetrics();
  opt.showDecorationSelected = true;
  opt.viewItemPosition = QStyleOptionViewItem::OnlyOne;
  return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, list);
}

inline void ClickCheckIndicator(fw::TCheckListBox& box, int row) {
  QListWidget* list = fw::ListWidget(box);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    CheckIndicatorRect(list, row).center());
}

inline void ClickItemText(fw::TCheckListBox& box, int row) {
  QListWidget* list = fw::ListWidget(box);
  const QRect r = list->visualItemRect(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(r.right() - 5, r.center().y()));
}

inline void PressSpaceOn(fw::TCheckListBox& box, int row) {
  fw::ListWidget(box)->setCurrentRow(row);
  QTest::keyClick(fw::ListWidget(box), Qt::Key_Space);
}

// Counts the paint events the list's viewport receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) : FWidget(w) { w->installEventFilter(this); }
  ~PaintCounter() override { FWidget->removeEventFilter(this); }
  int Count() const { return FCount; }
  void Reset() { FCount = 0; }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++FCount;
    return false;
  }

 private:
  QWidget* FWidget;
  int FCount = 0;
};
