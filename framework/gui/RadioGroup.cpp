#include "framework/gui/RadioGroup.h"

#include <algorithm>

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "framework/gui/QtText.h"
#include "framework/gui/QtAccess.h"

namespace fw {

// The texts of a radio group; every change rebuilds the buttons, which are few.
class TRadioGroupStrings : public TStrings {
 public:
  explicit TRadioGroupStrings(TRadioGroup& group) : FGroup(group) {}

  int Count() const override { return static_cast<int>(FTexts.size()); }
  std::string Strings(int index) const override {
    CheckIndex(index, Count());
    return FTexts[static_cast<std::size_t>(index)];
  }
  void Insert(int index, const std::string& text) override {
    CheckIndex(index, Count() + 1);
    FTexts.insert(FTexts.begin() + index, text);
    FGroup.ItemsChanged(FTexts);
  }
  void Delete(int index) override {
    CheckIndex(index, Count());
    FTexts.erase(FTexts.begin() + index);
    FGroup.ItemsChanged(FTexts);
  }
  void Clear() override { SetTexts({}); }

 protected:
  void SetTexts(const std::vector<std::string>& texts) override {
    FTexts = texts;
    FGroup.ItemsChanged(FTexts);
  }

 private:
  TRadioGroup& FGroup;
  std::vector<std::string> FTexts;
};

class TRadioGroup::TButtons : public QButtonGroup {};

TRadioGroup::TRadioGroup(TComponent* owner) : TControl(owner, QtNative(std::make_unique<QGroupBox>())) {
  FButtons = std::make_unique<TButtons>();
  FButtons->setExclusive(true);
  auto* layout = new QVBoxLayout(GroupBox(*this));  // owned by the group box
  layout->addStretch();  // the buttons keep to the top
  FItems = std::make_unique<TRadioGroupStrings>(*this);
}

TRadioGroup::~TRadioGroup() = default;

std::string TRadioGroup::Caption() const { return FromQString(GroupBox(*this)->title()); }
void TRadioGroup::SetCaption(const std::string& caption) { GroupBox(*this)->setTitle(ToQString(caption)); }

QRadioButton* RadioButton(const TRadioGroup& group, int index) {
  // The layout holds the buttons in item order, then the stretch.
  if (index < 0 || index >= group.Items().Count()) return nullptr;
  return static_cast<QRadioButton*>(GroupBox(group)->layout()->itemAt(index)->widget());
}

int TRadioGroup::ItemIndex() const { return FButtons->checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
  int count = static_cast<int>(FButtons->buttons().size());
  index = std::clamp(index, -1, count - 1);
  if (index >= 0) {
    FButtons->button(index)->setChecked(true);
    return;
  }
  // An exclusive group does not let its last checked button go.
  if (QAbstractButton* checked = FButtons->checkedButton()) {
    FButtons->setExclusive(false);
    checked->setChecked(false);
    FButtons->setExclusive(true);
  }
}

void TRadioGroup::ItemsChanged(const std::vector<std::string>& texts) {
  int selected = ItemIndex();
  for (QAbstractButton* b : FButtons->buttons()) {
    FButtons->removeButton(b);
    delete b;
  }
  auto* layout = static_cast<QVBoxLayout*>(GroupBox(*this)->layout());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto* button = new QRadioButton(ToQString(texts[i]), GroupBox(*this));
    FButtons->addButton(button, static_cast<int>(i));
    layout->insertWidget(static_cast<int>(i), button);
    button->show();  // at once, not when the layout next runs
  }
  SetItemIndex(selected);
}

}  // namespace fw
