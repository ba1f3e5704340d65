#include "framework/gui/CheckListBox.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

#include "framework/core/Errors.h"
#include "framework/gui/Application.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace fw {
namespace {

// The state this box last set or saw, so that a change can be told from any other itemChanged.
constexpr int kKnownStateRole = Qt::UserRole + 0x4C42;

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

}  // namespace

// Marks the span in which the user's own input is handled: Qt's item delegate toggles the check
// state from inside these handlers, and only a change made there counts as a user's toggle.
class CheckListWidget : public QListWidget {
 public:
  explicit CheckListWidget(TCheckListBox* box) : FBox(box) {}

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
    ++FBox->FUserInput;
    try {
      f();
    } catch (...) {
      --FBox->FUserInput;
      throw;
    }
    --FBox->FUserInput;
  }

  TCheckListBox* FBox;
};

class TCheckListBox::TProgramWrite {
 public:
  explicit TProgramWrite(TCheckListBox& box) : FBox(box) { ++FBox.FProgramWrites; }
  ~TProgramWrite() { --FBox.FProgramWrites; }
  TProgramWrite(const TProgramWrite&) = delete;
  TProgramWrite& operator=(const TProgramWrite&) = delete;

 private:
  TCheckListBox& FBox;
};

// ---- items ----

int TCheckListBox::TItems::Count() const { return ListWidget(FBox)->count(); }

int TCheckListBox::TItems::Add(const std::string& text) {
  TProgramWrite write(FBox);
  auto* item =
      new QListWidgetItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Unchecked);
  item->setData(kKnownStateRole, static_cast<int>(cbUnchecked));
  ListWidget(FBox)->addItem(item);  // the widget owns its items
  return Count() - 1;
}

void TCheckListBox::TItems::Clear() {
  TProgramWrite write(FBox);
  ListWidget(FBox)->clear();
}

std::string TCheckListBox::TItems::Strings(int index) const {
  FBox.CheckItem(index);
  return ListWidget(FBox)->item(index)->text().toStdString();
}

// ---- the box ----

TCheckListBox::TCheckListBox(TComponent* owner)
    : TControl(owner, QtNative(std::make_unique<CheckListWidget>(this))), FItems(*this) {
  QObject::connect(ListWidget(*this), &QListWidget::itemChanged, ListWidget(*this),
                   [this](QListWidgetItem* item) { ItemChanged(ListWidget(*this)->row(item)); });
}

TCheckListBox::~TCheckListBox() {
  // The widget outlives this part of the object; it must not call back into it.
  QObject::disconnect(ListWidget(*this), &QListWidget::itemChanged, nullptr, nullptr);
}

namespace {
QListWidgetItem* Item(const TCheckListBox& box, int index) { return ListWidget(box)->item(index); }
}  // namespace

TCheckBoxState TCheckListBox::State(int index) const {
  CheckItem(index);
  return FromQt(Item(*this, index)->checkState());
}

void TCheckListBox::SetState(int index, TCheckBoxState state) {
  CheckItem(index);
  QListWidgetItem* item = Item(*this, index);
  if (FromQt(item->checkState()) == state) return;
  {
    TProgramWrite write(*this);
    item->setCheckState(ToQt(state));
    item->setData(kKnownStateRole, static_cast<int>(state));
  }
  RedrawItem(index);
}

void TCheckListBox::ItemChanged(int index) {
  if (FProgramWrites > 0 || index < 0) return;
  QListWidgetItem* item = Item(*this, index);
  const auto known = static_cast<TCheckBoxState>(item->data(kKnownStateRole).toInt());
  const TCheckBoxState now = FromQt(item->checkState());
  if (now == known) return;  // some other part of the item changed
  if (FUserInput == 0) {
    // Written straight to the Qt item by code: follow it, but it is no click.
    TProgramWrite write(*this);
    item->setData(kKnownStateRole, static_cast<int>(now));
    return;
  }
  // Qt toggles between two states; the box's own order decides where a toggle goes.
  const TCheckBoxState next = NextUserState(known);
  {
    TProgramWrite write(*this);
    if (now != next) item->setCheckState(ToQt(next));
    item->setData(kKnownStateRole, static_cast<int>(next));
  }
  RedrawItem(index);
  ClickCheck();
}

void TCheckListBox::RedrawItem(int index) {
  QListWidget* list = ListWidget(*this);
  if (list->isVisible()) list->viewport()->repaint(list->visualItemRect(list->item(index)));
}

}  // namespace fw
