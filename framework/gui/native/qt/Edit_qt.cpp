#include "framework/gui/Edit.h"

#include <limits>

#include <QLineEdit>

#include "framework/gui/native/qt/QtText.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace fw {

TEdit::TEdit(TComponent* owner) : TControl(owner, QtNative(std::make_unique<QLineEdit>())) {
  // A bare QLineEdit cuts its text at 32,767 characters; the platform's edit box keeps any length.
  LineEdit(*this)->setMaxLength(std::numeric_limits<int>::max());
}

}  // namespace fw
