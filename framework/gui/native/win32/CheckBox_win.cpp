#include "framework/gui/CheckBox.h"

#include "framework/gui/native/win32/Win32Access.h"

namespace fw {

TCheckBox::TCheckBox(TComponent* owner)
    : TControl(owner, CreateNativeChild(L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP)) {}

bool TCheckBox::Checked() const {
  return SendMessageW(HandleOf(*this), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// BM_SETCHECK notifies no one: a program's write raises nothing.
void TCheckBox::SetChecked(bool checked) {
  SendMessageW(HandleOf(*this), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace fw
