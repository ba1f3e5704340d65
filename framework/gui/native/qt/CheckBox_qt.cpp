#include "framework/gui/CheckBox.h"

#include <QCheckBox>

#include "framework/gui/native/qt/QtText.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace fw {

TCheckBox::TCheckBox(TComponent* owner)
    : TControl(owner, QtNative(std::make_unique<QCheckBox>())) {}

bool TCheckBox::Checked() const { return CheckBoxWidget(*this)->isChecked(); }
void TCheckBox::SetChecked(bool checked) { CheckBoxWidget(*this)->setChecked(checked); }

}  // namespace fw
