#include "framework/gui/Edit.h"

#include <QLineEdit>

#include "framework/gui/QtText.h"
#include "framework/gui/QtAccess.h"

namespace fw {

TEdit::TEdit(TComponent* owner) : TControl(owner, QtNative(std::make_unique<QLineEdit>())) {}

std::string TEdit::Text() const { return FromQString(LineEdit(*this)->text()); }

void TEdit::SetText(const std::string& text) { LineEdit(*this)->setText(ToQString(text)); }

}  // namespace fw
