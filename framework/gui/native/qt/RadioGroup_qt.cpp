#include "framework/gui/RadioGroup.h"

#include <algorithm>

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "framework/gui/native/qt/QtText.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace fw {

class TRadioGroup::TButtons : public QButtonGroup {};

// The texts of a radio group and its buttons, one per text in item order (also the order in which
// they are children of the box). A change touches only the buttons from the first text it moves
// on: appending an item makes one button and leaves the others alone, so a list built item by
// item costs one button per item.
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
    Changed(index);
  }
  void Delete(int index) override {
    CheckIndex(index, Count());
    FTexts.erase(FTexts.begin() + index);
    Changed(index);
  }
  void Clear() override { SetTexts({}); }

  QRadioButton* Button(int index) const {
    return index >= 0 && index < static_cast<int>(FButtonList.size())
               ? FButtonList[static_cast<std::size_t>(index)]
               : nullptr;
  }
  int ButtonCount() const { return static_cast<int>(FButtonList.size()); }

 protected:
  void SetTexts(const std::vector<std::string>& texts) override {
    FTexts = texts;
    Changed(0);
  }

 private:
  // The texts from first on are new: as many buttons as texts, each from first on showing its
  // text; the selected index stays as far as the new list reaches.
  void Changed(int first) {
    const int selected = FGroup.ItemIndex();
    QButtonGroup& buttons = *FGroup.FButtons;
    auto* layout = static_cast<QVBoxLayout*>(GroupBox(FGroup)->layout());
    while (FButtonList.size() > FTexts.size()) {
      QRadioButton* last = FButtonList.back();
      FButtonList.pop_back();
      buttons.removeButton(last);
      delete last;
    }
    const int kept = static_cast<int>(FButtonList.size());
    for (int i = first; i < kept; ++i)
      FButtonList[static_cast<std::size_t>(i)]->setText(
          ToQString(FTexts[static_cast<std::size_t>(i)]));
    for (int i = kept; i < Count(); ++i) {
      auto* button =
          new QRadioButton(ToQString(FTexts[static_cast<std::size_t>(i)]), GroupBox(FGroup));
      buttons.addButton(button, i);
      layout->insertWidget(i, button);  // before the stretch at the end
      button->show();                   // at once, not when the layout next runs
      FButtonList.push_back(button);
    }
    FGroup.SetItemIndex(selected);
  }

  TRadioGroup& FGroup;
  std::vector<std::string> FTexts;
  std::vector<QRadioButton*> FButtonList;  // children of the box, which frees them
};

TRadioGroup::TRadioGroup(TComponent* owner)
    : TControl(owner, QtNative(std::make_unique<QGroupBox>())) {
  FButtons = std::make_unique<TButtons>();
  FButtons->setExclusive(true);
  auto* layout = new QVBoxLayout(GroupBox(*this));  // owned by the group box
  layout->addStretch();                             // the buttons keep to the top
  FItems = std::make_unique<TRadioGroupStrings>(*this);
}

TRadioGroup::~TRadioGroup() = default;

std::string TRadioGroup::Caption() const { return FromQString(GroupBox(*this)->title()); }
void TRadioGroup::SetCaption(const std::string& caption) {
  GroupBox(*this)->setTitle(ToQString(caption));
}

QRadioButton* RadioButton(const TRadioGroup& group, int index) {
  return static_cast<const TRadioGroupStrings&>(group.Items()).Button(index);
}

int TRadioGroup::ItemIndex() const { return FButtons->checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
  index = std::clamp(index, -1, static_cast<const TRadioGroupStrings&>(*FItems).ButtonCount() - 1);
  if (index >= 0) {
    RadioButton(*this, index)->setChecked(true);
    return;
  }
  // An exclusive group does not let its last checked button go.
  if (QAbstractButton* checked = FButtons->checkedButton()) {
    FButtons->setExclusive(false);
    checked->setChecked(false);
    FButtons->setExclusive(true);
  }
}

}  // namespace fw
