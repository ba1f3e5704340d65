#include "framework/gui/ComboBox.h"

#include <limits>

#include <QComboBox>
#include <QLineEdit>

#include "framework/gui/native/qt/QtText.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace fw {
namespace {

// The items of a combo box, kept by the QComboBox itself.
class TComboBoxStrings : public TStrings {
 public:
  explicit TComboBoxStrings(QComboBox& box) : FBox(box) {}

  int Count() const override { return FBox.count(); }

  std::string Strings(int index) const override {
    CheckIndex(index, Count());
    return FromQString(FBox.itemText(index));
  }

  void Insert(int index, const std::string& text) override {
    CheckIndex(index, Count() + 1);
    KeepNothingSelected([&] { FBox.insertItem(index, ToQString(text)); });
  }

  void Delete(int index) override {
    CheckIndex(index, Count());
    bool selected = FBox.currentIndex() == index;
    FBox.removeItem(index);
    if (selected) FBox.setCurrentIndex(-1);  // QComboBox would select a neighbour
  }

  void Clear() override { FBox.clear(); }

 protected:
  void SetTexts(const std::vector<std::string>& texts) override {
    FBox.clear();
    QStringList list;
    for (const std::string& t : texts) list.append(ToQString(t));
    KeepNothingSelected([&] { FBox.addItems(list); });
  }

 private:
  // QComboBox selects the first item that comes into an empty list; the platform's list does not.
  template <class F>
  void KeepNothingSelected(F&& change) {
    bool none = FBox.currentIndex() < 0;
    QString text = FBox.isEditable() ? FBox.currentText() : QString();
    change();
    if (none && FBox.currentIndex() >= 0) {
      FBox.setCurrentIndex(-1);
      if (FBox.isEditable()) FBox.setEditText(text);
    }
  }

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

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TControl(owner, QtNative(std::make_unique<QComboBox>())) {
  ComboWidget(*this)->setInsertPolicy(
      QComboBox::NoInsert);  // Return in the edit field adds no item
  FItems = std::make_unique<TComboBoxStrings>(*ComboWidget(*this));
}

TCustomComboBox::~TCustomComboBox() = default;

int TCustomComboBox::ItemIndex() const { return ComboWidget(*this)->currentIndex(); }

void TCustomComboBox::SetItemIndex(int index) {
  ComboWidget(*this)->setCurrentIndex(index >= 0 && index < ComboWidget(*this)->count() ? index
                                                                                        : -1);
}

int TCustomComboBox::FindStringExact(std::string_view text) const {
  QString wanted = ToQString(text);
  QComboBox* box = ComboWidget(*this);
  for (int i = 0, n = box->count(); i < n; ++i)
    if (box->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TComboBox::TComboBox(TComponent* owner) : TCustomComboBox(owner) {
  MakeEditable(*ComboWidget(*this));
}

void TComboBox::SetStyle(TComboBoxStyle style) {
  FStyle = style;
  bool editable = style == csDropDown || style == csSimple;
  QComboBox* box = ComboWidget(*this);
  if (box->isEditable() == editable) return;
  if (editable)
    MakeEditable(*box);
  else
    box->setEditable(false);
}

std::string TComboBox::Text() const { return FromQString(ComboWidget(*this)->currentText()); }

void TComboBox::SetText(const std::string& text) {
  QComboBox* box = ComboWidget(*this);
  if (box->isEditable()) {
    box->setEditText(ToQString(text));
    return;
  }
  int found = FindStringExact(text);
  if (found >= 0) box->setCurrentIndex(found);
}

}  // namespace fw
