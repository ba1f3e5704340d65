#include "framework/gui/Edit.h"

#include "framework/gui/native/win32/Win32Access.h"

namespace fw {

TEdit::TEdit(TComponent* owner)
    : TControl(owner, CreateNativeChild(L"EDIT", ES_AUTOHSCROLL | ES_LEFT | WS_TABSTOP,
                                        WS_EX_CLIENTEDGE)) {
  // A single-line edit control takes 32767 characters unless told otherwise; a text is a text.
  SendMessageW(HandleOf(*this), EM_SETLIMITTEXT, 0, 0);
}

}  // namespace fw
