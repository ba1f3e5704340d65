// The Qt side of a radio group: a QGroupBox with its radio buttons in a column layout.
#include "framework/gui/RadioGroup.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "framework/gui/native/NativeRadioButtons.h"
#include "framework/gui/native/qt/QtAccess.h"
#include "framework/gui/native/qt/QtText.h"

namespace fw {

namespace {

// The buttons, in item order; that is also the order in which they are children of the box (they
// are made and freed at the end only), and each one's id in the exclusive group is its index.
class QtRadioButtons : public TNativeRadioButtons {
 public:
  explicit QtRadioButtons(QGroupBox* box) : FBox(box) { FGroup.setExclusive(true); }

  void ShowTexts(const std::vector<std::string>& texts, int first) override {
    auto* layout = static_cast<QVBoxLayout*>(FBox->layout());
    while (FButtons.size() > texts.size()) {
      QRadioButton* last = FButtons.back();
      FButtons.pop_back();
      FGroup.removeButton(last);
      delete last;
    }
    const int kept = static_cast<int>(FButtons.size());
    for (int i = first; i < kept; ++i)
      FButtons[static_cast<std::size_t>(i)]->setText(ToQString(texts[static_cast<std::size_t>(i)]));
    for (int i = kept; i < static_cast<int>(texts.size()); ++i) {
      auto* button = new QRadioButton(ToQString(texts[static_cast<std::size_t>(i)]), FBox);
      FGroup.addButton(button, i);
      layout->insertWidget(i, button);  // before the stretch at the end
      button->show();                   // at once, not when the layout next runs
      FButtons.push_back(button);
    }
  }
  int Count() const override { return static_cast<int>(FButtons.size()); }
  int Checked() const override { return FGroup.checkedId(); }
  void Check(int index) override {
    if (index >= 0) {
      FButtons[static_cast<std::size_t>(index)]->setChecked(true);
      return;
    }
    // An exclusive group does not let its last checked button go.
    if (QAbstractButton* checked = FGroup.checkedButton()) {
      FGroup.setExclusive(false);
      checked->setChecked(false);
      FGroup.setExclusive(true);
    }
  }

 private:
  QGroupBox* FBox;
  QButtonGroup FGroup;
  std::vector<QRadioButton*> FButtons;  // children of the box, which frees them
};

}  // namespace

std::unique_ptr<TNativeRadioButtons> CreateRadioButtons(TRadioGroup& group) {
  auto* layout = new QVBoxLayout(GroupBox(group));  // owned by the group box
  layout->addStretch();                             // the buttons keep to the top
  return std::make_unique<QtRadioButtons>(GroupBox(group));
}

TRadioGroup::TRadioGroup(TComponent* owner)
    : TControl(owner, QtNative(std::make_unique<QGroupBox>())) {
  MakeItems();
}

QRadioButton* RadioButton(const TRadioGroup& group, int index) {
  const QList<QRadioButton*> buttons =
      GroupBox(group)->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
  return index >= 0 && index < buttons.size() ? buttons[index] : nullptr;
}

}  // namespace fw
