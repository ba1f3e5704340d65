// The Qt side of a combo box: a QComboBox showing the box's items. Its own changes of the current
// index while the program writes (QComboBox selects the first item that comes into an empty list,
// or a neighbour of a removed current one) are undone by the box and not reported; any other
// change of the index is the user's.
#include "framework/gui/ComboBox.h"

#include <limits>

#include <QComboBox>
#include <QLineEdit>

#include "framework/gui/native/NativeComboBox.h"
#include "framework/gui/native/qt/ProgramWrites.h"
#include "framework/gui/native/qt/QtAccess.h"
#include "framework/gui/native/qt/QtText.h"

namespace fw {
namespace {

class QtComboList : public TNativeComboList {
 public:
  explicit QtComboList(TCustomComboBox& box) : FBox(*ComboWidget(box)) {
    QObject::connect(&FBox, &QComboBox::currentIndexChanged, &FBox, [this, &box](int index) {
      if (!FWrites.Writing()) ComboBoxEvents::Selected(box, index);
    });
  }

  void ShowItems(const std::vector<std::string>& texts) override {
    QStringList list;
    for (const std::string& t : texts) list.append(ToQString(t));
    FWrites.Run([&] {
      FBox.clear();
      FBox.addItems(list);
      FBox.setCurrentIndex(-1);
    });
  }
  void InsertItem(int index, const std::string& text) override {
    FWrites.Run([&] { FBox.insertItem(index, ToQString(text)); });
  }
  void DeleteItem(int index) override {
    FWrites.Run([&] { FBox.removeItem(index); });
  }
  void ShowSelection(int index) override {
    FWrites.Run([&] {
      if (FBox.currentIndex() != index) FBox.setCurrentIndex(index);
    });
  }
  std::string EditText() const override { return FromQString(FBox.currentText()); }
  void SetEditText(std::string_view text) override {
    FWrites.Run([&] { FBox.setEditText(ToQString(text)); });
  }
  // As QComboBox does it: the edit field keeps its text while items come in and while one goes
  // that moves no selection; refilling the list or deleting the selected item empties it, and an
  // item deleted before the selected one shows that one's text.
  bool EditKeepsText(TListChange change, int selectedBefore, int selectedAfter) const override {
    switch (change) {
      case lcInserted:
        return true;
      case lcDeleted:
        return selectedAfter == selectedBefore;
      default:
        return false;
    }
  }

  // The program's own changes of the box, a new style's too (TComboBox::ShowStyle).
  TProgramWrites FWrites;

 private:
  QComboBox& FBox;
};

// An editable combo box as the platform's: Return adds no item, and the edit field keeps a text
// of any length (a bare QLineEdit cuts it at 32,767 characters). QComboBox makes a new edit field
// each time it becomes editable.
void MakeEditable(QComboBox& box) {
  box.setEditable(true);
  box.setInsertPolicy(QComboBox::NoInsert);
  box.lineEdit()->setMaxLength(std::numeric_limits<int>::max());
}

}  // namespace

std::unique_ptr<TNativeComboList> CreateComboList(TCustomComboBox& box) {
  return std::make_unique<QtComboList>(box);
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  return ToQString(a).compare(ToQString(b), Qt::CaseInsensitive) == 0;
}

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TControl(owner, QtNative(std::make_unique<QComboBox>())) {
  ComboWidget(*this)->setInsertPolicy(
      QComboBox::NoInsert);  // Return in the edit field adds no item
  MakeItems();
}

TComboBox::TComboBox(TComponent* owner) : TCustomComboBox(owner) {
  MakeEditable(*ComboWidget(*this));
}

void TComboBox::ShowStyle() {
  QComboBox* box = ComboWidget(*this);
  if (box->isEditable() == HasEdit()) return;
  static_cast<QtComboList&>(List()).FWrites.Run([&] {
    if (HasEdit())
      MakeEditable(*box);
    else
      box->setEditable(false);
  });
}

}  // namespace fw
