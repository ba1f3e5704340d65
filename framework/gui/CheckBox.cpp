#include "framework/gui/CheckBox.h"

#include <QCheckBox>

#include "framework/gui/QtText.h"

namespace fw {

TCheckBox::TCheckBox(TComponent* owner) : TControl(owner, std::make_unique<QCheckBox>()) {}

QCheckBox* TCheckBox::CheckBoxWidget() const { return static_cast<QCheckBox*>(Widget()); }

std::string TCheckBox::Caption() const { return FromQString(CheckBoxWidget()->text()); }
void TCheckBox::SetCaption(const std::string& caption) { CheckBoxWidget()->setText(ToQString(caption)); }

bool TCheckBox::Checked() const { return CheckBoxWidget()->isChecked(); }
void TCheckBox::SetChecked(bool checked) { CheckBoxWidget()->setChecked(checked); }

}  // namespace fw
