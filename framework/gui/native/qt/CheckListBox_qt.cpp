// The Qt side of a check list box: a QListWidget of user-checkable items. Qt's item delegate
// toggles an item's check state itself, from inside the list's mouse and key handlers; a change
// made there is the user's toggle, which the box then takes to the state its own order gives.
// A change of the check state from anywhere else is code writing to the Qt item: the box follows
// it. The box's own writes are neither.
#include "framework/gui/CheckListBox.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

#include "framework/gui/native/NativeCheckListBox.h"
#include "framework/gui/native/qt/ProgramWrites.h"
#include "framework/gui/native/qt/QtAccess.h"
#include "framework/gui/native/qt/QtText.h"

namespace fw {
namespace {

Qt::CheckState ToQt(TCheckBoxState s) {
  switch (s) {
    case cbChecked:
      return Qt::Checked;
    case cbGrayed:
      return Qt::PartiallyChecked;
    default:
      return Qt::Unchecked;
  }
}

TCheckBoxState FromQt(Qt::CheckState s) {
  switch (s) {
    case Qt::Checked:
      return cbChecked;
    case Qt::PartiallyChecked:
      return cbGrayed;
    default:
      return cbUnchecked;
  }
}

// Marks the span in which the user's own input is handled.
class CheckListWidget : public QListWidget {
 public:
  int UserInput = 0;  // > 0 while a mouse or key event is being handled

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    WithUserInput([&] { QListWidget::mousePressEvent(e); });
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    WithUserInput([&] { QListWidget::mouseReleaseEvent(e); });
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    WithUserInput([&] { QListWidget::mouseDoubleClickEvent(e); });
  }
  void keyPressEvent(QKeyEvent* e) override {
    WithUserInput([&] { QListWidget::keyPressEvent(e); });
  }

 private:
  template <class F>
  void WithUserInput(F&& f) {
    ++UserInput;
    try {
      f();
    } catch (...) {
      --UserInput;
      throw;
    }
    --UserInput;
  }
};

class QtCheckList : public TNativeCheckList {
 public:
  explicit QtCheckList(TCheckListBox& box)
      : FList(*static_cast<CheckListWidget*>(ListWidget(box))) {
    FChanged = QObject::connect(&FList, &QListWidget::itemChanged, &FList,
                                [this, &box](QListWidgetItem* item) { ItemChanged(box, item); });
  }
  // The widget outlives this object; it must not call back into it.
  ~QtCheckList() override { QObject::disconnect(FChanged); }

  void AddItem(const std::string& text) override {
    FWrites.Run([&] {
      auto* item = new QListWidgetItem(ToQString(text));
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
      FList.addItem(item);  // the widget owns its items
    });
  }
  void ClearItems() override {
    FWrites.Run([&] { FList.clear(); });
  }
  void ShowState(int index, TCheckBoxState state) override {
    QListWidgetItem* item = FList.item(index);
    FWrites.Run([&] {
      if (FromQt(item->checkState()) != state) item->setCheckState(ToQt(state));
    });
    if (FList.isVisible()) FList.viewport()->repaint(FList.visualItemRect(item));
  }

 private:
  void ItemChanged(TCheckListBox& box, QListWidgetItem* item) {
    const int index = FList.row(item);
    if (FWrites.Writing() || index < 0 || index >= box.Items().Count()) return;
    const TCheckBoxState now = FromQt(item->checkState());
    if (now == box.State(index)) return;  // some other part of the item changed
    if (FList.UserInput == 0)
      CheckListBoxEvents::StateWritten(box, index, now);
    else
      CheckListBoxEvents::Toggled(box, index);
  }

  CheckListWidget& FList;
  QMetaObject::Connection FChanged;
  TProgramWrites FWrites;
};

}  // namespace

std::unique_ptr<TNativeCheckList> CreateCheckList(TCheckListBox& box) {
  return std::make_unique<QtCheckList>(box);
}

TCheckListBox::TCheckListBox(TComponent* owner)
    : TControl(owner, QtNative(std::make_unique<CheckListWidget>())), FItems(*this) {
  FList = CreateCheckList(*this);
}

}  // namespace fw
