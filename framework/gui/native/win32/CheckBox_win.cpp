// The Windows side of a check box: an automatic check box, which sets its own mark on a click and
// then tells its parent (BN_CLICKED, handed to the box's OnParentNotify).
#include "framework/gui/CheckBox.h"

#include "framework/gui/native/NativeCheckBox.h"
#include "framework/gui/native/win32/Win32Access.h"

namespace fw {

TCheckBox::TCheckBox(TComponent* owner)
    : TControl(owner, CreateNativeChild(L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP)) {
  Widget().OnParentNotify = [this](UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
      CheckBoxEvents::Clicked(*this,
                              SendMessageW(HandleOf(*this), BM_GETCHECK, 0, 0) == BST_CHECKED);
    return false;
  };
}

// BM_SETCHECK notifies no one.
void ShowCheckMark(TCheckBox& box, bool checked) {
  SendMessageW(HandleOf(box), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace fw
