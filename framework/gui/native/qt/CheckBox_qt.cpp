// The Qt side of a check box: a QCheckBox; its clicked signal, which a program's setChecked does
// not raise, carries the user's changes.
#include "framework/gui/CheckBox.h"

#include <QCheckBox>

#include "framework/gui/native/NativeCheckBox.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace fw {

TCheckBox::TCheckBox(TComponent* owner) : TControl(owner, QtNative(std::make_unique<QCheckBox>())) {
  QObject::connect(CheckBoxWidget(*this), &QCheckBox::clicked, CheckBoxWidget(*this),
                   [this](bool checked) { CheckBoxEvents::Clicked(*this, checked); });
}

void ShowCheckMark(TCheckBox& box, bool checked) { CheckBoxWidget(box)->setChecked(checked); }

}  // namespace fw
