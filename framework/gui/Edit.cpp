#include "framework/gui/Edit.h"

#include <limits>

#include <QLineEdit>

#include "framework/gui/QtText.h"

namespace fw {

TEdit::TEdit(TComponent* owner) : TControl(owner, std::make_unique<QLineEdit>()) {
  // A bare QLineEdit cuts its text at 32,767 characters; the platform's edit box keeps any length.
  LineEdit()->setMaxLength(std::numeric_limits<int>::max());
}

QLineEdit* TEdit::LineEdit() const { return static_cast<QLineEdit*>(Widget()); }

std::string TEdit::Text() const { return FromQString(LineEdit()->text()); }

void TEdit::SetText(const std::string& text) { LineEdit()->setText(ToQString(text)); }

}  // namespace fw
